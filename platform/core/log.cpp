/*
 * Masks registered secrets in each line, escapes it and passes it to the installed sinks, or to
 * stderr when there are none and the fallback is on. Sinks, secrets and the fallback switch share
 * one process-wide state and one mutex. That mutex is held while sinks run and is not recursive,
 * so a sink must not call DebugLog from its Write. CaptureLog is a sink that stores lines under a
 * second mutex of its own, since its readers do not take the log's.
 */
#include "platform/core/log.h"

#include "platform/core/log_escape.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace orvane {

namespace {

struct LogState {
    std::mutex mutex;
    std::vector<LogSink*> sinks;
    std::vector<std::string> secrets;
    bool stderrFallback = true;
};

LogState& State()
{
    // Built on first use, so code that logs during static initialisation finds it ready.
    static LogState state;
    return state;
}

// Characters that may continue a token: a secret found next to one is part of another word.
bool IsWordCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-'; }

// Masks whole occurrences only. With the secret "abcd1234", "key=abcd1234." becomes "key=***.",
// while "xabcd1234" stays. Secrets must not be empty, or the search would match without end;
// AddSecret's minimum length ensures that.
std::string Scrub(std::string_view text, const std::vector<std::string>& secrets)
{
    std::string line(text);
    for (const auto& secret : secrets) {
        for (auto at = line.find(secret); at != std::string::npos; at = line.find(secret, at)) {
            auto end = at + secret.size();
            bool whole = (at == 0 || !IsWordCharacter(line[at - 1])) && (end == line.size() || !IsWordCharacter(line[end]));
            if (!whole) {
                // Moves on by one character, not by the secret's length, so an overlapping
                // occurrence is still found.
                ++at;
                continue;
            }
            line.replace(at, secret.size(), "***");
            // Steps over the three asterisks just written.
            at += 3;
        }
    }
    return line;
}

}

// Write prints the name through %s, so each one must stay a null-terminated literal.
std::string_view LogLevelName(LogLevel level)
{
    switch (level) {
    case LogLevel::Debug:
        return "debug";
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    }
    return "info";
}

// The match is exact and case-sensitive: "Warning" gives none.
std::optional<LogLevel> ParseLogLevel(std::string_view name)
{
    for (auto level : { LogLevel::Debug, LogLevel::Info, LogLevel::Warning, LogLevel::Error })
        if (LogLevelName(level) == name)
            return level;
    return std::nullopt;
}

void DebugLog::Write(LogLevel level, std::string_view text)
{
    auto& state = State();
    std::lock_guard lock(state.mutex);
    // Scrubbing comes before escaping, because a secret with a control character would no longer
    // match once that was written out.
    auto line = EscapeLogText(Scrub(text, state.secrets));
    if (state.sinks.empty()) {
        if (state.stderrFallback)
            std::fprintf(stderr, "%s: %s\n", LogLevelName(level).data(), line.c_str());
        return;
    }
    for (auto* sink : state.sinks)
        sink->Write(level, line);
}

void DebugLog::Library(std::string_view source, std::string_view text)
{
    Write(LogLevel::Debug, std::string(source) + ": " + std::string(text));
}

void DebugLog::AddSink(LogSink& sink)
{
    auto& state = State();
    std::lock_guard lock(state.mutex);
    // Nothing checks for duplicates: a sink added twice gets each line twice, and RemoveSink drops
    // both entries.
    state.sinks.push_back(&sink);
}

void DebugLog::RemoveSink(LogSink& sink)
{
    // Waiting for the lock means no Write is still running on the sink when this returns, so it
    // may then be destroyed.
    auto& state = State();
    std::lock_guard lock(state.mutex);
    std::erase(state.sinks, &sink);
}

void DebugLog::SetStderrFallback(bool enabled)
{
    auto& state = State();
    std::lock_guard lock(state.mutex);
    state.stderrFallback = enabled;
}

void DebugLog::AddSecret(std::string secret)
{
    // Lines already written are not masked afterwards, so a secret must be registered before
    // anything logs it.
    if (secret.size() < MIN_SECRET_LENGTH)
        return;
    auto& state = State();
    std::lock_guard lock(state.mutex);
    if (std::find(state.secrets.begin(), state.secrets.end(), secret) == state.secrets.end())
        state.secrets.push_back(std::move(secret));
}

std::string DebugLog::Scrubbed(std::string_view text)
{
    auto& state = State();
    std::lock_guard lock(state.mutex);
    return EscapeLogText(Scrub(text, state.secrets));
}

void CaptureLog::Write(LogLevel level, std::string_view text)
{
    std::lock_guard lock(_Mutex);
    _Lines.push_back({ level, std::string(text) });
}

std::vector<LogLine> CaptureLog::Lines() const
{
    std::lock_guard lock(_Mutex);
    return _Lines;
}

std::vector<std::string> CaptureLog::Texts() const
{
    std::lock_guard lock(_Mutex);
    std::vector<std::string> texts;
    for (auto& line : _Lines)
        texts.push_back(line.text);
    return texts;
}

std::vector<std::string> CaptureLog::Texts(LogLevel level) const
{
    std::lock_guard lock(_Mutex);
    std::vector<std::string> texts;
    for (auto& line : _Lines)
        if (line.level == level)
            texts.push_back(line.text);
    return texts;
}

// Takes no lock itself, as Count does and the mutex cannot be locked twice.
bool CaptureLog::Contains(std::string_view text) const { return Count(text) > 0; }

// Compares whole lines, not parts of them, in the scrubbed and escaped form in which the log
// delivered them.
std::size_t CaptureLog::Count(std::string_view text) const
{
    std::lock_guard lock(_Mutex);
    return std::count_if(_Lines.begin(), _Lines.end(), [&](auto& line) { return line.text == text; });
}

void CaptureLog::Clear()
{
    std::lock_guard lock(_Mutex);
    _Lines.clear();
}

}
