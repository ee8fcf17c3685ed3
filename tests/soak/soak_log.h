#pragma once

#include "platform/core/log.h"

#include <cstddef>
#include <cstdio>
#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace orvane {

// The debug log of a soak run: every line stamped with the virtual time into an optional file, and
// a count of lines per level, with the distinct warning and error texts. A soak of thousands of
// actions writes a great many lines; none of them is kept in memory, so the run's own bookkeeping
// does not show up in its memory figures.
class SoakLog final : public LogSink {
public:
    SoakLog(std::function<double()> clock, std::FILE* out);
    ~SoakLog() override;
    SoakLog(const SoakLog&) = delete;
    SoakLog& operator=(const SoakLog&) = delete;

    void Write(LogLevel level, std::string_view text) override;

    std::size_t Count(LogLevel level) const;
    // Distinct warning and error texts (digits folded, so that numbered lines count as one), with
    // how often each came; at most MAX_DISTINCT of them.
    std::map<std::string, std::size_t> Problems() const;

    static constexpr std::size_t MAX_DISTINCT = 64;

private:
    std::function<double()> _Clock;
    std::FILE* _Out;
    // Lines may come while the run reads the counts.
    mutable std::mutex _Mutex;
    std::size_t _Counts[4] = {}; // by LogLevel: debug, info, warning, error
    std::map<std::string, std::size_t> _Problems;
};

}
