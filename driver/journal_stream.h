#pragma once

#include "platform/core/log.h"

#include <string_view>

namespace orvane {

// Whether `descriptor` is the stream systemd's journal reads: JOURNAL_STREAM names its device and
// inode ("DEVICE:INODE") for the programs it starts. Lines written there may begin with a priority
// prefix, which the journal keeps as the line's priority.
bool IsJournalStream(int descriptor);

// The prefix of a line of `level` for the journal: "<3>" error, "<4>" warning, "<6>" info, "<7>" debug.
std::string_view JournalPrefix(LogLevel level);

}
