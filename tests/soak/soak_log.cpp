/*
 * Counts debug-log lines by level and folds warnings and errors into a capped table of texts,
 * registered as a sink from construction to destruction, with one mutex over the counts and the
 * table.
 */
#include "tests/soak/soak_log.h"

#include <cctype>

namespace orvane {

SoakLog::SoakLog(std::function<double()> clock, std::FILE* out)
    : _Clock(std::move(clock))
    , _Out(out)
{
    DebugLog::AddSink(*this);
}

SoakLog::~SoakLog() { DebugLog::RemoveSink(*this); }

// Sinks are called under the log's lock, from any thread; the clock is only read, never advanced.
void SoakLog::Write(LogLevel level, std::string_view text)
{
    std::lock_guard lock(_Mutex);
    ++_Counts[static_cast<int>(level)];
    if (_Out)
        std::fprintf(_Out, "[t=%.3f] %s: %.*s\n", _Clock(), LogLevelName(level).data(), static_cast<int>(text.size()), text.data());
    if (level <= LogLevel::Info)
        return;
    // Each digit becomes one '#', so "slot 12" and "slot 47" share a key while "slot 7" has its
    // own; only the first 160 characters of the text count.
    std::string key(LogLevelName(level));
    key += ": ";
    for (char c : text.substr(0, 160))
        key += std::isdigit(static_cast<unsigned char>(c)) ? '#' : c;
    auto found = _Problems.find(key);
    if (found != _Problems.end())
        ++found->second;
    else if (_Problems.size() < MAX_DISTINCT)
        _Problems.emplace(key, 1);
}

std::size_t SoakLog::Count(LogLevel level) const
{
    std::lock_guard lock(_Mutex);
    return _Counts[static_cast<int>(level)];
}

std::map<std::string, std::size_t> SoakLog::Problems() const
{
    std::lock_guard lock(_Mutex);
    return _Problems;
}

}
