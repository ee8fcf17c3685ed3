/*
 * Passes log lines to the registered sinks, or to stderr while there are none, after replacing
 * known secrets with asterisks. One process-wide state, guarded by one mutex, holds the sinks, the
 * secrets and the fallback switch. CaptureLog is a sink that keeps its lines in memory under its
 * own mutex, so they can be read back from another thread.
 */
#include "platform/log.h"

#include <algorithm>
#include <cstdio>

namespace orvane {

namespace {

struct LogState {
    std::mutex mutex;
    std::vector<LogSink*> sinks;
    std::vector<std::string> secrets;
    bool stderrFallback = true;
};

// A function-local static is built on first use, so logging works even from the constructors of
// other static objects.
LogState& State()
{
    static LogState state;
    return state;
}

std::string Scrub(std::string_view text, const std::vector<std::string>& secrets)
{
    std::string line(text);
    for (const auto& secret : secrets) {
        if (secret.empty())
            continue;
        for (auto at = line.find(secret); at != std::string::npos; at = line.find(secret, at))
            line.replace(at, secret.size(), "***");
    }
    return line;
}

}

std::string_view LogLevelName(LogLevel level)
{
    switch (level) {
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    }
    return "info";
}

void DebugLog::Write(LogLevel level, std::string_view text)
{
    auto& state = State();
    std::lock_guard lock(state.mutex);
    auto line = Scrub(text, state.secrets);
    if (state.sinks.empty()) {
        // The %s relies on LogLevelName returning string literals, which end in a null character;
        // a general string_view would not do here.
        if (state.stderrFallback)
            std::fprintf(stderr, "%s: %s\n", LogLevelName(level).data(), line.c_str());
        return;
    }
    // The sinks run with the mutex held, so a sink must not call back into DebugLog: std::mutex is
    // not recursive.
    for (auto* sink : state.sinks)
        sink->Write(level, line);
}

void DebugLog::AddSink(LogSink& sink)
{
    auto& state = State();
    std::lock_guard lock(state.mutex);
    // Only the pointer is kept, so the sink must be removed before it is destroyed. A sink added
    // twice gets each line twice.
    state.sinks.push_back(&sink);
}

void DebugLog::RemoveSink(LogSink& sink)
{
    auto& state = State();
    std::lock_guard lock(state.mutex);
    // Removes every entry for the sink. As Write holds the same mutex, no write to it is still
    // running once this returns.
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
    // An empty secret would match at every position. A new secret affects only lines written after
    // this call.
    if (secret.empty())
        return;
    auto& state = State();
    std::lock_guard lock(state.mutex);
    if (std::find(state.secrets.begin(), state.secrets.end(), secret) == state.secrets.end())
        state.secrets.push_back(std::move(secret));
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

// Takes no lock itself, because Count does and the mutex cannot be locked twice. Both compare the
// whole line, not a part of it.
bool CaptureLog::Contains(std::string_view text) const { return Count(text) > 0; }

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
