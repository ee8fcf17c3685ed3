/*
 * Tells whether a descriptor is the stream JOURNAL_STREAM names, and gives the priority prefix for
 * a line's level.
 */
#include "driver/journal_stream.h"

#include <cstdlib>
#include <cstdio>
#include <sys/stat.h>

namespace orvane {

bool IsJournalStream(int descriptor)
{
    const char* stream = std::getenv("JOURNAL_STREAM");
    unsigned long long device = 0;
    unsigned long long inode = 0;
    char rest = 0;
    // The %c catches trailing text: "8:1234" converts 2 items and goes on, "8:1234x" converts 3
    // and is refused.
    if (!stream || std::sscanf(stream, "%llu:%llu%c", &device, &inode, &rest) != 2)
        return false;
    struct stat status {};
    return descriptor >= 0 && ::fstat(descriptor, &status) == 0 && status.st_dev == device && status.st_ino == inode;
}

std::string_view JournalPrefix(LogLevel level)
{
    switch (level) {
    case LogLevel::Error:
        return "<3>";
    case LogLevel::Warning:
        return "<4>";
    case LogLevel::Info:
        return "<6>";
    case LogLevel::Debug:
        break;
    }
    return "<7>";
}

}
