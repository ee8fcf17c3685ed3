/*
 * Checks when TerminalLog puts a priority before its lines, using a real file in place of stderr.
 * Each case sets JOURNAL_STREAM, logs one line per level and reads the file back by its path.
 */
#include "driver/terminal_log.h"

#include "tests/support/scoped_environment.h"
#include "tests/support/test_folder.h"
#include "tests/support/whole_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/stat.h>

namespace orvane {
namespace {

// Where stderr is the journal's stream (JOURNAL_STREAM names its device and inode) each line
// carries its priority; on any other stream, or with a malformed variable, none.
TEST(TerminalLog, LinesCarryTheirPriorityOnlyOnTheJournalsStream)
{
    auto folder = TestFolder("terminal-log-journal");
    auto path = folder / "stream";
    std::FILE* file = std::fopen(path.c_str(), "w");
    ASSERT_TRUE(file);
    struct stat status {};
    ASSERT_EQ(::fstat(::fileno(file), &status), 0);
    // Built from the open file's own numbers, so it names exactly this stream. `other` differs
    // only in the inode, so matching the device alone would fail that case.
    const auto self = std::to_string(status.st_dev) + ":" + std::to_string(status.st_ino);
    const auto other = std::to_string(status.st_dev) + ":" + std::to_string(status.st_ino + 1);
    struct Case {
        const char* journal;
        std::string expected;
    };
    for (const auto& [journal, expected] : std::vector<Case> {
             { self.c_str(), "<3>error: e\n<4>warning: w\n<6>info: i\n<7>debug: d\n" },
             { other.c_str(), "error: e\nwarning: w\ninfo: i\ndebug: d\n" },
             { "not-a-stream", "error: e\nwarning: w\ninfo: i\ndebug: d\n" },
             { nullptr, "error: e\nwarning: w\ninfo: i\ndebug: d\n" },
         }) {
        // Truncating does not move the stream's position; without the rewind the next case would
        // write past the new end and leave zero bytes in front.
        ASSERT_EQ(::ftruncate(::fileno(file), 0), 0);
        std::rewind(file);
        ScopedEnvironment variable("JOURNAL_STREAM", journal);
        {
            TerminalLog log(LogLevel::Debug, file);
            DebugLog::Error("e");
            DebugLog::Warning("w");
            DebugLog::Info("i");
            DebugLog::Debug("d");
        }
        // The file is read through its path, so lines still in the stdio buffer must be written
        // out first.
        std::fflush(file);
        EXPECT_EQ(ReadWhole(path), expected) << (journal ? journal : "(unset)");
    }
    std::fclose(file);
}

}
}
