#pragma once

#include "platform/core/log.h"

#include <cstdio>

namespace orvane {

// Prints the debug-log lines of `level` and above as "LEVEL: TEXT" (the window's terminal); where
// `out` is the journal's stream, each after its priority prefix ("<4>warning: TEXT").
class TerminalLog final : public LogSink {
public:
    explicit TerminalLog(LogLevel level, std::FILE* out = stderr);
    ~TerminalLog() override;
    TerminalLog(const TerminalLog&) = delete;
    TerminalLog& operator=(const TerminalLog&) = delete;
    void Write(LogLevel level, std::string_view text) override;

private:
    LogLevel _Level;
    std::FILE* _Out;
    bool _Journal;
};

}
