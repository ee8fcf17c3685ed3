#include "driver/stamped_log.h"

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
    if (level < _Level)
        return;
    std::fprintf(_Out, "[t=%.3f] %s: %.*s\n", _Clock(), LogLevelName(level).data(), static_cast<int>(text.size()), text.data());
    std::fflush(_Out);
}

}
