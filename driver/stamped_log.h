#pragma once

#include "platform/core/log.h"

#include <cstdio>
#include <functional>

namespace orvane {

// Prints each debug-log line of `level` and above as "[t=SECONDS] LEVEL: TEXT", stamped with the
// frame loop's time. Frame time never goes back, so a clock that reads 0 once the scene is gone
// (the lines written while it shuts down) leaves the stamp at the last time it gave.
class StampedLog final : public LogSink {
public:
    StampedLog(std::function<double()> clock, std::FILE* out = stdout, LogLevel level = LogLevel::Debug);
    ~StampedLog() override;
    void Write(LogLevel level, std::string_view text) override;

private:
    std::function<double()> _Clock;
    std::FILE* _Out;
    LogLevel _Level;
    double _Latest = 0.0;
};

}
