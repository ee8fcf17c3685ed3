/*
 * Writes messages through the static DebugLog calls while a log file, and in one test a terminal
 * log, is open, then reads back what each received. Scope matters: each log object is gone before
 * its text is read or the next run is opened.
 */
#include "driver/log_file.h"
#include "driver/terminal_log.h"
#include "tests/support/test_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace orvane {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, which passes a check that some text is
// absent; the tests therefore also look for text that must be there.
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
    const TestFolder folder("log-file-test");
    for (const char* run : { "first", "second", "third" }) {
        // The log closes at the end of each pass, so every Open counts as a new start. After three
        // passes the current file holds "third", the .1 file "second", and "first" is gone.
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
    struct stat status {};
    ::stat((folder / LogFile::NAME).c_str(), &status);
    // The mask drops the file type bits from st_mode. As status starts zeroed, a failed stat
    // leaves 0 here and the check fails.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
}

// Outside text (a server's status line, a content text) forges no line and sends the terminal no
// command, in the log file and on the terminal alike.
TEST(LogFile, AndTheTerminalGetOneLineForTextWithLineBreaksAndEscapes)
{
    auto folder = TestFolder("log-file-forged-lines");
    std::FILE* terminalFile = std::tmpfile();
    ASSERT_NE(terminalFile, nullptr);
    {
        auto log = LogFile::Open(folder);
        ASSERT_TRUE(log);
        TerminalLog terminal(LogLevel::Info, terminalFile);
        DebugLog::Warning("Image: HTTP/1.1 404 \x1b[2J\x1b]0;owned\x07\nerror: FORGED LINE\r\nerror: FORGED LINE");
    }
    std::rewind(terminalFile);
    std::string terminalText;
    // An int, so that EOF stays distinct from a byte of value 0xff.
    for (int c; (c = std::fgetc(terminalFile)) != EOF;)
        terminalText += static_cast<char>(c);
    std::fclose(terminalFile);
    for (const auto& written : { Read(folder / LogFile::NAME), terminalText }) {
        // The one line break is the entry's own end. The breaks inside the message must come out
        // as visible characters: the single ESC byte, for example, becomes the four characters
        // \x1b.
        EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 1) << written;
        EXPECT_EQ(written.find('\x1b'), std::string::npos) << written;
        EXPECT_EQ(written.find('\r'), std::string::npos) << written;
        EXPECT_EQ(written.find('\x07'), std::string::npos) << written;
        EXPECT_NE(written.find("warning: Image: HTTP/1.1 404 \\x1b[2J\\x1b]0;owned\\x07\\nerror: FORGED LINE\\r\\nerror: FORGED LINE\n"),
            std::string::npos) << written;
    }
}

}
}
