/*
 * Keeps a run's log on disk by acting as a sink of the debug log. Open moves the last file aside,
 * creates a new one and registers the object; Write then receives lines until the destructor
 * unregisters it and closes the file.
 */
#include "driver/log_file.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace orvane {

std::unique_ptr<LogFile> LogFile::Open(const std::filesystem::path& folder)
{
    const auto path = folder / NAME;
    auto previous = path;
    previous += ".1";
    std::error_code ignored;
    // Replaces an older ".1"; on a first run there is nothing to move, and that error is ignored.
    std::filesystem::rename(path, previous, ignored);
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    std::FILE* file = descriptor >= 0 ? ::fdopen(descriptor, "w") : nullptr;
    if (!file) {
        std::fprintf(stderr, "warning: no log file: cannot create %s: %s\n", path.c_str(), std::strerror(errno));
        // Only a successful fdopen passes the descriptor to the stream.
        if (descriptor >= 0)
            ::close(descriptor);
        return nullptr;
    }
    auto log = std::unique_ptr<LogFile>(new LogFile(file));
    DebugLog::AddSink(*log);
    return log;
}

LogFile::LogFile(std::FILE* file)
    : _File(file)
{
}

LogFile::~LogFile()
{
    // Unregistered first, so that no line is sent to a closed stream.
    DebugLog::RemoveSink(*this);
    std::fclose(_File);
}

void LogFile::Write(LogLevel level, std::string_view text)
{
    if (level < LEVEL)
        return;
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // The part below a second: 12345678 ms gives 678.
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local {};
    ::localtime_r(&seconds, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    // The length is passed because a string_view need not end in a null character.
    std::fprintf(_File, "%s.%03d %s: %.*s\n", stamp, static_cast<int>(millis), LogLevelName(level).data(), static_cast<int>(text.size()),
        text.data());
    // Flushed each line: the file is read after a crash.
    std::fflush(_File);
}

}
