#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// In rising order: debug is for developers (response bodies, libraries' own chatter), info tells
// what the app did, warning and error what went wrong.
enum class LogLevel { Debug, Info, Warning, Error };

std::string_view LogLevelName(LogLevel level);
// "debug", "info", "warning" or "error"; none for any other text.
std::optional<LogLevel> ParseLogLevel(std::string_view name);

class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Write(LogLevel level, std::string_view text) = 0;
};

// The platform's debug log. Lines may come from any thread (a background cache write, the
// analytics check); sinks are called under one lock, so a sink needs no locking of its own.
// Every line reaches the sinks with its control characters written out (EscapeLogText), so no
// text a line carries can start a line of its own or command a terminal.
class DebugLog {
public:
    static void Debug(std::string_view text) { Write(LogLevel::Debug, text); }
    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }
    static void Write(LogLevel level, std::string_view text);
    // A line a library wrote on its own (mpv, ALSA through mpv, Qt): debug level, prefixed with
    // its source ("mpv/ao/alsa: ..."), so that it never buries the app's own warnings.
    static void Library(std::string_view source, std::string_view text);

    // Sinks are not owned; a sink removes itself before it is destroyed.
    static void AddSink(LogSink& sink);
    static void RemoveSink(LogSink& sink);
    // Whether lines also go to stderr when no other sink is installed (on by default).
    static void SetStderrFallback(bool enabled);

    // A text that must never reach any sink (the access token, the analytics secret). Every line is
    // scrubbed of each registered secret before the sinks see it: where the secret stands whole
    // (not inside a longer word) it becomes "***". Texts shorter than MIN_SECRET_LENGTH are no
    // secrets worth the name and are not registered: masking them would garble every line.
    static constexpr std::size_t MIN_SECRET_LENGTH = 8;
    static void AddSecret(std::string secret);
    // `text` as the sinks would see it.
    static std::string Scrubbed(std::string_view text);

    // How the log renders an absent object, and a bool, as the system's diagnostic lines expect.
    static constexpr std::string_view NULL_TEXT = "null";
    static std::string_view BoolText(bool value) { return value ? "True" : "False"; }
};

struct LogLine {
    LogLevel level;
    std::string text;
    bool operator==(const LogLine&) const = default;
};

// Collects every line while it lives; for tests.
class CaptureLog final : public LogSink {
public:
    CaptureLog() { DebugLog::AddSink(*this); }
    ~CaptureLog() override { DebugLog::RemoveSink(*this); }
    CaptureLog(const CaptureLog&) = delete;
    CaptureLog& operator=(const CaptureLog&) = delete;

    void Write(LogLevel level, std::string_view text) override;

    std::vector<LogLine> Lines() const;
    std::vector<std::string> Texts() const;
    std::vector<std::string> Texts(LogLevel level) const;
    bool Contains(std::string_view text) const;
    std::size_t Count(std::string_view text) const;
    void Clear();

private:
    mutable std::mutex _Mutex;
    std::vector<LogLine> _Lines;
};

}
