#pragma once

#include "platform/log.h"

#include <cstdio>
#include <functional>

namespace orvane {

// Prints each debug-log line of `level` and above as "[t=SECONDS] LEVEL: TEXT", stamped with the
// frame loop's time.
class StampedLog final : public LogSink {
public:
    StampedLog(std::function<double()> clock, std::FILE* out = stdout, LogLevel level = LogLevel::Debug);
    ~StampedLog() override;
    void Write(LogLevel level, std::string_view text) override;

private:
    std::function<double()> _Clock;
    std::FILE* _Out;
    LogLevel _Level;
};

}
