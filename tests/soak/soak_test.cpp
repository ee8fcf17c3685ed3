#include "tests/soak/soak_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <unistd.h>

namespace orvane {
namespace {

namespace fs = std::filesystem;

SoakOptions Options(int actions, unsigned seed, VideoTaps video, const std::string& name)
{
    SoakOptions options;
    options.actions = actions;
    options.seed = seed;
    options.video = video;
    options.dataDir = fs::path(::testing::TempDir()) / ("soak-" + name + "-" + std::to_string(::getpid()));
    return options;
}

// A short walk with everything allowed, the video too: nothing crashes (the sanitizers watch),
// every quiet second the app obeys a navigation tap, and the walk reaches all three states.
TEST(SoakTest, AShortWalkNeverLeavesTheStateMachineStuck)
{
    auto report = SoakRun(Options(500, 1, VideoTaps::Allowed, "short")).Run();
    std::ostringstream printed;
    report.Print(printed);
    EXPECT_EQ(report.violationCount, 0) << printed.str();
    EXPECT_GT(report.probes, 10) << printed.str();
    for (const char* state : { "HomeState", "AboutState", "ConcertExperienceState" })
        EXPECT_TRUE(report.statesVisited.count(state)) << state << "\n" << printed.str();
}

// Without the video, whose events come in real time, a seed gives the same actions and the same
// final state each run; another seed gives another walk.
TEST(SoakTest, TheSameSeedGivesTheSameWalk)
{
    std::ostringstream firstScript, secondScript;
    auto options = Options(300, 7, VideoTaps::Excluded, "repeat");
    options.script = &firstScript;
    auto first = SoakRun(options).Run();
    options.script = &secondScript;
    options.dataDir += "-again";
    auto second = SoakRun(options).Run();
    EXPECT_EQ(first.actionHash, second.actionHash);
    EXPECT_EQ(firstScript.str(), secondScript.str());
    EXPECT_EQ(first.finalStateHash, second.finalStateHash) << first.finalAppDump << "\n" << second.finalAppDump;
    EXPECT_EQ(first.virtualSeconds, second.virtualSeconds);

    auto other = SoakRun(Options(300, 8, VideoTaps::Excluded, "other")).Run();
    EXPECT_NE(other.actionHash, first.actionHash);
}

}
}
