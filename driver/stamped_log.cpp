/*
 * Joins the debug log's sinks while it lives and stamps each printed line with the highest clock
 * reading so far.
 */
#include "driver/stamped_log.h"

#include <algorithm>

namespace orvane {

StampedLog::StampedLog(std::function<double()> clock, std::FILE* out, LogLevel level)
    : _Clock(std::move(clock))
    , _Out(out)
    , _Level(level)
{
    DebugLog::AddSink(*this);
}

StampedLog::~StampedLog() { DebugLog::RemoveSink(*this); }

void StampedLog::Write(LogLevel level, std::string_view text)
{
    // Called under the log's lock, so _Latest needs none of its own.
    _Latest = std::max(_Latest, _Clock());
    // Tested after the clock is read, so a dropped line still moves the stamp.
    if (level < _Level)
        return;
    std::fprintf(_Out, "[t=%.3f] %s: %.*s\n", _Latest, LogLevelName(level).data(), static_cast<int>(text.size()), text.data());
    std::fflush(_Out);
}

}
