#include "tests/support/test_folder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

namespace orvane {
namespace {

namespace fs = std::filesystem;

struct Output {
    int exitCode = -1;
    std::string text;
};

Output Capture(const std::string& command)
{
    Output output;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return output;
    std::array<char, 4096> chunk {};
    while (std::fgets(chunk.data(), chunk.size(), pipe))
        output.text += chunk.data();
    int status = ::pclose(pipe);
    output.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return output;
}

// A headless run, or one that only prints its usage, loads no Qt: the program does not link it,
// it opens the view library when it draws.
TEST(ViewLibrary, TheProgramLinksNoQt)
{
    auto linked = Capture("ldd " ORVANE_BINARY);
    ASSERT_EQ(linked.exitCode, 0) << linked.text;
    EXPECT_EQ(linked.text.find("libQt"), std::string::npos) << linked.text;
    auto usage = Capture(ORVANE_BINARY " --help");
    EXPECT_EQ(usage.exitCode, 0) << usage.text;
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

    auto drawn = Capture(environment + program + " --offscreen --script " + (folder / "script.txt").string() + " --data-dir "
        + (folder / "drawn").string());
    EXPECT_EQ(drawn.exitCode, 1) << drawn.text;
    EXPECT_NE(drawn.text.find("orvane: the view library: cannot find orvane-view.so beside the program or in "), std::string::npos)
        << drawn.text;

    auto headless = Capture(environment + program + " --headless --script " + (folder / "script.txt").string() + " --data-dir "
        + (folder / "headless").string());
    EXPECT_EQ(headless.exitCode, 0) << headless.text;
}

}
}
