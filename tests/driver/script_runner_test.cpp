#include "driver/demo_content.h"
#include "driver/script_runner.h"
#include "driver/stamped_log.h"
#include "scene/scene.h"
#include "scene/scene_parts.h"
#include "tests/support/read_file_stream.h"
#include "tests/support/test_state.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

namespace orvane {
namespace {

// A state whose screen takes a second to hide, on the virtual clock.
class SlowExitState final : public BaseAppState {
public:
    explicit SlowExitState(std::string name)
        : BaseAppState(std::move(name))
    {
    }
    FrameLoop* loop = nullptr;
    std::string TypeName() const override { return "SlowExitState"; }
    void ExitState() override
    {
        loop->Delay(1.0, [this] { _AppStateController->OnStateExit(this); });
    }
};

class DriverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SceneOptions options;
        options.dataDir = ::testing::TempDir() + "driver-test";
        ServeDemoContent(options, {});
        scene = Scene::Create(options);
        auto& parts = scene->Components();
        home.loop = about.loop = &parts.loop;
        parts.appStateController->HomeState = &home;
        parts.appStateController->AboutState = &about;
        auto& go = parts.ui.Create("HomeState/AboutButton", parts.layers.states);
        go.Rect().SetFrame({ 100, 100, 300, 120 });
        go.AddButton().OnClick.Subscribe([&parts, this] { parts.appStateController->TransitionToState(&about); });
        about.ShowBackButton = true;
        home.ShowBackButton = false;
    }

    std::unique_ptr<Scene> scene;
    SlowExitState home { "HomeState" };
    SlowExitState about { "AboutState" };
};

TEST_F(DriverTest, AScriptDrivesTheStateMachineAndPrintsItsLinesWithVirtualTimes)
{
    std::FILE* capture = std::tmpfile();
    std::ostringstream out;
    {
        StampedLog log([this] { return scene->Loop().Time(); }, capture);
        scene->Start();
        ScriptRunner runner(*scene, out);
        scene->Components().contentController->OnContentLoaded.Raise();
        std::istringstream script("wait 0.5\n"
                                  "tap HomeState/AboutButton # leave Home\n"
                                  "tap HomeState/AboutButton\n"
                                  "wait 1.0\n"
                                  "dump app\n"
                                  "tap NoSuch/Button\n"
                                  "tap NoConnectionScreen/_GotItButton\n");
        EXPECT_TRUE(runner.Run(script));
    }
    auto printed = ReadAll(capture);
    std::fclose(capture);
    // The hand-over from Home ends a second after the tap, on the virtual clock.
    for (auto line : { "[t=0.500] info: Transitioning to State: AboutState\n", "[t=0.500] info: True\n",
             "[t=1.500] info: OnExitState: AboutState\n", "[t=1.500] info: Show next state: AboutState\n" })
        EXPECT_NE(printed.find(line), std::string::npos) << line << "\n" << printed;
    EXPECT_EQ(out.str(),
        "dump: {\"currentState\":\"AboutState\",\"pendingState\":\"AboutState\",\"transitioning\":false,\"backButtonActive\":true,\"currentModule\":null}\n"
        "driver: no element: NoSuch/Button\n"
        "driver: tap refused: NoConnectionScreen/_GotItButton: inactive\n");
}

TEST_F(DriverTest, DumpListsTheElementsBelowAPath)
{
    ScriptRunner runner(*scene, std::cout);
    auto dump = runner.Dump("NoConnectionScreen");
    EXPECT_NE(dump.find("{\"path\":\"NoConnectionScreen/_Canvas\",\"active\":true,\"activeInHierarchy\":true,\"alpha\":1,\"interactive\":true,\"blocksInput\":true}"), std::string::npos) << dump;
    EXPECT_NE(dump.find("\"path\":\"NoConnectionScreen/Title\""), std::string::npos);
    EXPECT_EQ(dump.find("LoadScreen"), std::string::npos);
}

TEST_F(DriverTest, UnknownCommandsAndBadArgumentsAreReported)
{
    std::ostringstream out;
    ScriptRunner runner(*scene, out);
    EXPECT_FALSE(runner.RunLine("fly away"));
    EXPECT_FALSE(runner.RunLine("wait soon"));
    EXPECT_TRUE(runner.RunLine("   # only a comment"));
    EXPECT_EQ(out.str(), "driver: unknown command: fly\ndriver: wait: wait takes a number of seconds\n");
}

}
}
