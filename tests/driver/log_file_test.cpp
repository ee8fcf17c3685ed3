/*
 * Opens the log three times in one folder, writes at three levels each time through DebugLog's
 * static functions, and then checks the contents, the rotation and the file mode of what is left
 * on disk.
 */
#include "driver/log_file.h"


#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace orvane {
namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Each start keeps the run before as orvane.log.1 and drops the one before that; the file holds
// the lines of info level and above.
TEST(LogFile, KeepsTheLastTwoRunsAtInfoLevel)
{
    auto folder = fs::path(::testing::TempDir()) / "log-file-test";
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const char* run : { "first", "second", "third" }) {
        // Goes out of scope at the end of each pass, so one run is over before the next one opens.
        // After the third pass "third" is in orvane.log, "second" in orvane.log.1 and "first" in
        // neither.
        auto log = LogFile::Open(folder);
        ASSERT_TRUE(log);
        DebugLog::Debug(std::string(run) + " debug");
        DebugLog::Info(std::string(run) + " info");
        DebugLog::Error(std::string(run) + " error");
    }
    auto current = Read(folder / LogFile::NAME);
    auto previous = Read(folder / (std::string(LogFile::NAME) + ".1"));
    EXPECT_NE(current.find(" info: third info\n"), std::string::npos) << current;
    EXPECT_NE(current.find(" error: third error\n"), std::string::npos) << current;
    EXPECT_EQ(current.find("debug"), std::string::npos) << current;
    EXPECT_EQ(current.find("second"), std::string::npos) << current;
    EXPECT_NE(previous.find(" info: second info\n"), std::string::npos) << previous;
    EXPECT_EQ(previous.find("first"), std::string::npos) << previous;
    EXPECT_FALSE(fs::exists(folder / (std::string(LogFile::NAME) + ".2")));
    // Zeroed first, so a failed stat leaves mode 0 and the check for 0600 fails.
    struct stat status {};
    ::stat((folder / LogFile::NAME).c_str(), &status);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
}

}
}
