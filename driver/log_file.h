#pragma once

#include "platform/core/log.h"

#include <cstdio>
#include <filesystem>
#include <memory>

namespace orvane {

// The log a bug report attaches: the lines of info level and above of this run in NAME, those of
// the run before in NAME.1 (each start rotates them), each stamped with the wall-clock time.
// Private to the user (0600), like the data folder it lives in.
class LogFile final : public LogSink {
public:
    static constexpr const char* NAME = "orvane.log";
    static constexpr LogLevel LEVEL = LogLevel::Info;

    // Null, after a warning on stderr, when the file cannot be made: the app runs without it.
    static std::unique_ptr<LogFile> Open(const std::filesystem::path& folder);
    ~LogFile() override;
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;
    void Write(LogLevel level, std::string_view text) override;

private:
    explicit LogFile(std::FILE* file);
    std::FILE* _File;
};

}
