/*
 * Registers a sink with the debug log for its lifetime, printing lines that pass its level.
 */
#include "driver/terminal_log.h"

#include "driver/journal_stream.h"

namespace orvane {

TerminalLog::TerminalLog(LogLevel level, std::FILE* out)
    : _Level(level)
    , _Out(out)
    , _Journal(IsJournalStream(::fileno(out)))
{
    DebugLog::AddSink(*this);
}

TerminalLog::~TerminalLog() { DebugLog::RemoveSink(*this); }

void TerminalLog::Write(LogLevel level, std::string_view text)
{
    if (level < _Level)
        return;
    // `text` need not end in a null, so the precision bounds it; the prefix and name must.
    std::fprintf(_Out, "%s%s: %.*s\n", _Journal ? JournalPrefix(level).data() : "", LogLevelName(level).data(),
        static_cast<int>(text.size()), text.data());
    std::fflush(_Out);
}

}
