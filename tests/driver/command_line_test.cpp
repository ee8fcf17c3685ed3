/*
 * Tests how CommandLine::Parse turns arguments, a config file and environment variables into a
 * line: either an exit code with a message, or settings, script, folder and log level. A test
 * hands Parse an argument list and reads the result, so no process is started. Config files are
 * written into the test temp folder first, and variables are held by ScopedEnvironment objects for
 * as long as the Parse calls that depend on them. Expected messages are matched as fragments,
 * which leaves the surrounding wording free to change.
 */
#include "driver/command_line.h"

#include "tests/support/scoped_environment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <sys/stat.h>

namespace orvane {
namespace {

namespace fs = std::filesystem;

// The name is appended straight to the temp folder's path, and a file of that name from an earlier
// call is overwritten, so tests need distinct names.
std::string WriteConfig(const std::string& name, const std::string& text)
{
    auto path = ::testing::TempDir() + name;
    // The stream is a temporary: it is flushed and closed at the end of this statement, before a
    // caller can hand the path to Parse.
    std::ofstream(path) << text;
    return path;
}

TEST(CommandLine, HelpNamesEverySettingWithItsMeaningAndTheFilesAndExitsZero)
{
    for (const char* flag : { "--help", "-h" }) {
        // --headless without --script is refused on its own, so this also shows that asking for
        // help wins over that check.
        auto line = CommandLine::Parse({ "--headless", flag });
        ASSERT_EQ(line.exitCode, 0);
        EXPECT_EQ(line.message, CommandLine::HelpText());
    }
    const auto help = CommandLine::HelpText();
    // The meanings are wrapped: read them with each line break and its indent as one space.
    const auto unwrapped = std::regex_replace(help, std::regex("\n +"), " ");
    for (auto key : Settings::KnownKeys()) {
        EXPECT_FALSE(Settings::Meaning(key).empty()) << key;
        // The key has to fill a line of its own after a two-space indent; a mention inside another
        // setting's meaning does not count.
        EXPECT_NE(help.find("\n  " + std::string(key) + "\n"), std::string::npos) << key;
        EXPECT_NE(unwrapped.find(std::string(Settings::Meaning(key))), std::string::npos) << key;
        EXPECT_NE(help.find(Settings::EnvironmentName(key)), std::string::npos) << key;
    }
    // Each setting's default is said once, on its default line.
    const auto memory = help.find("\n  gallery.memory_mib\n");
    // Stops here if the key is missing, because the substr below would throw when given npos as
    // its start.
    ASSERT_NE(memory, std::string::npos);
    const auto defaultLine = help.find("default: ", memory);
    // Cuts from "default: " up to the next semicolon: a line starting "default: 96;" gives the 11
    // characters "default: 96".
    EXPECT_EQ(help.substr(defaultLine, help.find(';', defaultLine) - defaultLine), "default: 96");
    for (auto text : { "--headless", "--offscreen", "--script", "--data-dir", "--config", "--set", "--log-level", "--version",
             "ORVANE_LOG_LEVEL", "orvane.log", "orvane.log.1", "Orvane" })
        EXPECT_NE(help.find(text), std::string::npos) << text;
    EXPECT_NE(help.find("\nReport bugs to <"), std::string::npos);
    std::istringstream lines(help);
    // getline drops the line break, so the size compared with HELP_WIDTH is the text alone, indent
    // included.
    for (std::string line; std::getline(lines, line);)
        EXPECT_LE(line.size(), CommandLine::HELP_WIDTH) << line;
    EXPECT_EQ(CommandLine::Parse({ "--version" }).message, CommandLine::VersionText());
    // With 0 as its last position rfind can only match at the very start, so this is a "starts
    // with" check.
    EXPECT_EQ(CommandLine::VersionText().rfind("orvane ", 0), 0u);
}

// What cannot be run is refused at start with exit code 2 and a message that says why.
TEST(CommandLine, RefusesWhatCannotBeRun)
{
    // The content is valid, so the only thing that can go wrong with this file is opening it once
    // its mode is 0.
    auto unreadable = WriteConfig("unreadable.conf", "content.space_id = x\n");
    ::chmod(unreadable.c_str(), 0);
    // Root opens files whatever their mode bits say, so the permission check at the end is skipped
    // for it.
    const bool rootReadsAnyway = ::geteuid() == 0;
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        { { "--config", ::testing::TempDir() }, "is a folder, not a file" },
        { { "--config", ::testing::TempDir() + "no-such.conf" }, "the config file cannot be read: cannot open " },
        { { "--set", "content.base_url=http://cdn.example.com" }, "content.base_url must be an https:// address, not 'http://cdn.example.com'" },
        { { "--set", "content.base_url=cdn.example.com" }, "content.base_url must be an https:// address" },
        { { "--config", WriteConfig("bad.conf", "\ncontent.colour = red\n") }, "bad.conf:2: unknown setting 'content.colour'" },
        { { "--log-level", "loud" }, "--log-level must be debug, info, warning or error, not 'loud'" },
        { { "--headless" }, "--headless and --offscreen need --script FILE" },
        { { "--script" }, "--script needs a value" },
        { { "--fly" }, "unknown argument --fly" },
        { { "--fly=high" }, "unknown argument --fly=high" },
        { { "--headless=yes", "--script", "s.txt" }, "--headless takes no value" },
        { { "--help=all" }, "--help takes no value" },
        { { "--log-level=loud" }, "--log-level must be debug, info, warning or error, not 'loud'" },
    };
    for (const auto& test : cases) {
        auto line = CommandLine::Parse(test.arguments);
        EXPECT_EQ(line.exitCode, CommandLine::USAGE_ERROR) << test.message;
        EXPECT_NE(line.message.find(test.message), std::string::npos) << line.message;
    }
    if (!rootReadsAnyway) {
        auto line = CommandLine::Parse({ "--config", unreadable });
        EXPECT_EQ(line.exitCode, CommandLine::USAGE_ERROR);
        EXPECT_NE(line.message.find("Permission denied"), std::string::npos) << line.message;
    }
}

// Three settings, each decided at a different level: the space id is in file and environment, the
// token in the file alone, the website address in the file and in --set.
TEST(CommandLine, SettingsComeFromTheConfigThenTheEnvironmentThenSet)
{
    ScopedEnvironment space("ORVANE_CONTENT_SPACE_ID", "from-environment");
    // The file's token can show through only while no variable overrides it, so one from the
    // developer's shell must not take part.
    ScopedEnvironment token("ORVANE_CONTENT_ACCESS_TOKEN", nullptr);
    auto config = WriteConfig("order.conf", "content.space_id = from-file\ncontent.access_token = from-file\nfilm.website_url = https://file.example\n");
    // --set stands before --config here and still wins: the kind of source decides, not the
    // position among the arguments.
    auto line = CommandLine::Parse({ "--set", "film.website_url=https://set.example", "--config", config });
    ASSERT_FALSE(line.exitCode) << line.message;
    EXPECT_EQ(line.settings.Get(Settings::CONTENT_SPACE_ID), "from-environment");
    EXPECT_EQ(line.settings.Get(Settings::CONTENT_ACCESS_TOKEN), "from-file");
    EXPECT_EQ(line.settings.Get(Settings::FILM_WEBSITE_URL), "https://set.example");
    // The https check ignores the case of the scheme.
    EXPECT_FALSE(CommandLine::Parse({ "--set", "content.base_url=HTTPS://cdn.example.com" }).exitCode);
}

// "--option=value" is "--option value"; the first '=' splits, the value may hold more, or be empty.
TEST(CommandLine, OptionsTakeTheirValueAfterAnEqualsSign)
{
    // In the --set argument the first '=' ends the option's name, the second ends the key, and the
    // third, in "?a=1", belongs to the value.
    auto line = CommandLine::Parse({ "--headless", "--script=tour.txt", "--data-dir=/tmp/a=b", "--log-level=info",
        "--set=film.website_url=https://set.example/?a=1" });
    ASSERT_FALSE(line.exitCode) << line.message;
    EXPECT_EQ(line.script, "tour.txt");
    EXPECT_EQ(line.dataDir, "/tmp/a=b");
    EXPECT_EQ(line.terminalLevel, LogLevel::Info);
    EXPECT_EQ(line.settings.Get(Settings::FILM_WEBSITE_URL), "https://set.example/?a=1");
    // A value that is itself an option stays a value: "--script=--headless" names a script.
    EXPECT_EQ(CommandLine::Parse({ "--headless", "--script=--headless" }).script, "--headless");
    // An empty value is still a value: "--data-dir=" is accepted, while a bare "--script" at the
    // end is refused as needing one.
    auto empty = CommandLine::Parse({ "--data-dir=" });
    EXPECT_FALSE(empty.exitCode) << empty.message;
    EXPECT_EQ(empty.dataDir, "");
}

TEST(CommandLine, TheTerminalShowsWarningsInTheWindowAndEverythingInDriverRuns)
{
    // Keeps a level set in the developer's shell out of the defaults checked next.
    ScopedEnvironment level("ORVANE_LOG_LEVEL", nullptr);
    EXPECT_EQ(CommandLine::Parse({}).terminalLevel, LogLevel::Warning);
    EXPECT_EQ(CommandLine::Parse({ "--headless", "--script", "s.txt" }).terminalLevel, LogLevel::Debug);
    EXPECT_EQ(CommandLine::Parse({ "--log-level", "info" }).terminalLevel, LogLevel::Info);
    {
        // Set inside a block so that it hides the outer object's setting for these two checks
        // only. The variable replaces the default, and --log-level in turn replaces the variable.
        ScopedEnvironment error("ORVANE_LOG_LEVEL", "error");
        EXPECT_EQ(CommandLine::Parse({}).terminalLevel, LogLevel::Error);
        EXPECT_EQ(CommandLine::Parse({ "--log-level", "debug" }).terminalLevel, LogLevel::Debug);
    }
    {
        ScopedEnvironment bad("ORVANE_LOG_LEVEL", "chatty");
        // A level that is not known is refused from the variable just as from the option, rather
        // than falling back to the default.
        EXPECT_EQ(CommandLine::Parse({}).exitCode, CommandLine::USAGE_ERROR);
    }
}

}
}
