/*
 * Tests where the app keeps its data, cache, state and config on a desktop, and how files from an
 * older layout reach those places. The folders come from the XDG variables or HOME, so the tests
 * set these with ScopedEnvironment and never depend on the real home. The move is checked on real
 * files in a test folder, by writing the old layout, calling MoveEarlierFiles and reading both
 * sides. The last test follows the config folder into CommandLine::Parse.
 */
#include "driver/command_line.h"
#include "driver/desktop_folders.h"

#include "tests/support/scoped_environment.h"
#include "tests/support/test_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace orvane {
namespace {

namespace fs = std::filesystem;

// Makes the parent folders as needed and replaces a file that is already there.
void Write(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// A missing file reads as an empty string, so comparing with a non-empty text also proves that the
// file exists.
std::string Read(const fs::path& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(DesktopFolders, EachFolderFollowsItsVariableAndElseTheHomeFolder)
{
    struct Case {
        const char* data;
        const char* cache;
        const char* state;
        DesktopFolders expected;
    };
    // The folder name differs by kind: "Orvane" under the data folder, "orvane" under cache and
    // state.
    const Case cases[] = {
        { nullptr, nullptr, nullptr, { "/home/reader/.local/share/Orvane", "/home/reader/.cache/orvane", "/home/reader/.local/state/orvane" } },
        { "/d", "/c", "/s", { "/d/Orvane", "/c/orvane", "/s/orvane" } },
        // The base directory rules ignore a relative path; an empty one counts as unset.
        { "relative", "", "./state", { "/home/reader/.local/share/Orvane", "/home/reader/.cache/orvane", "/home/reader/.local/state/orvane" } },
    };
    // Declared outside the loop, since the fallback paths of the first and third case are built
    // from it.
    ScopedEnvironment home("HOME", "/home/reader");
    for (const auto& c : cases) {
        ScopedEnvironment data("XDG_DATA_HOME", c.data);
        ScopedEnvironment cache("XDG_CACHE_HOME", c.cache);
        ScopedEnvironment state("XDG_STATE_HOME", c.state);
        auto folders = DesktopFolders::FromEnvironment();
        EXPECT_EQ(folders.data, c.expected.data);
        EXPECT_EQ(folders.cache, c.expected.cache);
        EXPECT_EQ(folders.state, c.expected.state);
    }
    ScopedEnvironment config("XDG_CONFIG_HOME", "/conf");
    EXPECT_EQ(DesktopFolders::ConfigFile(), "/conf/orvane/orvane.conf");
}

// An earlier version kept its image cache and logs in the data folder: they move once, and a file
// already at its new place is never replaced (the older copy stays where it was).
TEST(DesktopFolders, AnEarlierDataFoldersCacheAndLogsMoveOverOnceAndNothingIsLost)
{
    auto root = TestFolder("desktop-folders");
    // The order is data, cache, state. Only data and cache get files below, so the state folder
    // has to be made by the move itself.
    DesktopFolders folders { root / "data", root / "cache", root / "state" };
    Write(folders.data / "manifest.txt", "manifest");
    Write(folders.data / "ImageCache/aaaa.img", "picture a");
    Write(folders.data / "ImageCache/aaaa.meta", "old meta");
    Write(folders.data / "orvane.log", "last run");
    Write(folders.data / "orvane.log.1", "run before");
    // The same name now exists on both sides with different text, which is the conflict the move
    // must leave alone.
    Write(folders.cache / "ImageCache/aaaa.meta", "new meta");

    // The result is empty even though aaaa.meta stayed behind: a copy kept because of a conflict
    // is not reported.
    EXPECT_TRUE(folders.MoveEarlierFiles().empty());
    EXPECT_EQ(Read(folders.cache / "ImageCache/aaaa.img"), "picture a");
    EXPECT_EQ(Read(folders.cache / "ImageCache/aaaa.meta"), "new meta");
    EXPECT_EQ(Read(folders.data / "ImageCache/aaaa.meta"), "old meta");
    EXPECT_FALSE(fs::exists(folders.data / "ImageCache/aaaa.img"));
    EXPECT_EQ(Read(folders.state / "orvane.log"), "last run");
    EXPECT_EQ(Read(folders.state / "orvane.log.1"), "run before");
    EXPECT_FALSE(fs::exists(folders.data / "orvane.log"));
    EXPECT_EQ(Read(folders.data / "manifest.txt"), "manifest") << "the content's cache stays with the data";
    // The mask leaves the nine read, write and search bits, which must be exactly 0700: logs are
    // for their user alone.
    EXPECT_EQ(fs::status(folders.state).permissions() & fs::perms::all, fs::perms::owner_all);

    // A second start finds nothing more to move and changes nothing.
    Write(folders.state / "orvane.log", "this run");
    EXPECT_TRUE(folders.MoveEarlierFiles().empty());
    EXPECT_EQ(Read(folders.state / "orvane.log"), "this run");
    EXPECT_EQ(Read(folders.cache / "ImageCache/aaaa.img"), "picture a");

    // One folder for all (--data-dir) moves nothing.
    auto single = DesktopFolders::AllIn(root / "single");
    Write(single.data / "ImageCache/bbbb.img", "picture b");
    EXPECT_TRUE(single.MoveEarlierFiles().empty());
    EXPECT_EQ(Read(single.data / "ImageCache/bbbb.img"), "picture b");
}

TEST(DesktopFolders, TheUsersConfigFileIsReadFirstAndTheCommandLineOverridesIt)
{
    auto root = TestFolder("desktop-config");
    ScopedEnvironment config("XDG_CONFIG_HOME", root.c_str());
    // A variable outranks the file, so one from the shell would hide the locale written below.
    ScopedEnvironment variable("ORVANE_CONTENT_LOCALE", nullptr);
    Write(root / "orvane/orvane.conf", "# the reader's own\ncontent.locale = nb-NO\ngallery.memory_mib = 64\n");
    auto line = CommandLine::Parse({});
    ASSERT_FALSE(line.exitCode) << line.message;
    EXPECT_EQ(line.settings.Get(Settings::CONTENT_LOCALE), "nb-NO");

    // The file is read again on this call, and --set replaces its nb-NO.
    line = CommandLine::Parse({ "--set", "content.locale=en-US" });
    EXPECT_EQ(line.settings.Get(Settings::CONTENT_LOCALE), "en-US");

    // A faulty file is said on stderr and the app still starts, with the lines before the fault.
    Write(root / "orvane/orvane.conf", "content.locale = nb-NO\nno such line\n");
    // Capturing has to begin before Parse, which writes the complaint while it runs.
    testing::internal::CaptureStderr();
    line = CommandLine::Parse({});
    auto said = testing::internal::GetCapturedStderr();
    // This differs from a file named with --config, where a faulty line ends the start with the
    // usage error.
    EXPECT_FALSE(line.exitCode);
    EXPECT_NE(said.find("orvane.conf:2"), std::string::npos) << said;
    EXPECT_EQ(line.settings.Get(Settings::CONTENT_LOCALE), "nb-NO");
}

}
}
