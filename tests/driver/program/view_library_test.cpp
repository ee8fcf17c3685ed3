#include "tests/driver/program/run_program.h"
#include "tests/support/test_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace orvane {
namespace {

namespace fs = std::filesystem;

// A headless run, or one that only prints its usage, loads no Qt: the program does not link it,
// it opens the view library when it draws.
TEST(ViewLibrary, TheProgramLinksNoQt)
{
    auto folder = TestFolder("orvane-links");
    auto linked = RunCommand("ldd " ORVANE_BINARY, folder);
    ASSERT_EQ(linked.exitCode, 0) << linked.err;
    EXPECT_EQ(linked.out.find("libQt"), std::string::npos) << linked.out;
    auto usage = RunCommand(ORVANE_BINARY " --help", folder);
    EXPECT_EQ(usage.exitCode, 0) << usage.err;
}

// A copy of the program without its view library still runs headless, and a run that draws says
// what is missing instead of failing later.
TEST(ViewLibrary, ARunThatDrawsWithoutTheLibrarySaysSoAndAHeadlessRunStillWorks)
{
    auto folder = TestFolder("orvane-without-view");
    fs::create_directories(folder / "bin");
    fs::copy_file(ORVANE_BINARY, folder / "bin" / "orvane");
    fs::permissions(folder / "bin" / "orvane", fs::perms::owner_all, fs::perm_options::add);
    std::ofstream(folder / "script.txt") << "wait 1\nquit\n";
    const std::string environment = "env ORVANE_ASSETS_DIR=" ORVANE_TEST_SOURCE_DIR "/assets ORVANE_DEMO_DIR=" ORVANE_TEST_SOURCE_DIR
                                    "/demo QT_QPA_PLATFORM=offscreen ";
    const std::string program = (folder / "bin" / "orvane").string();

    auto drawn = RunCommand(environment + program + " --offscreen --script " + (folder / "script.txt").string() + " --data-dir "
            + (folder / "drawn").string(),
        folder);
    EXPECT_EQ(drawn.exitCode, 1) << drawn.err;
    EXPECT_NE(drawn.err.find("orvane: the view library: cannot find orvane-view.so beside the program or in "), std::string::npos)
        << drawn.err;

    auto headless = RunCommand(environment + program + " --headless --script " + (folder / "script.txt").string() + " --data-dir "
            + (folder / "headless").string(),
        folder);
    EXPECT_EQ(headless.exitCode, 0) << headless.out << headless.err;
}

}
}
