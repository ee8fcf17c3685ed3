#include "content/content_controller.h"
#include "driver/demo_content.h"
#include "driver/script_runner.h"
#include "driver/stamped_log.h"
#include "platform/core/frame_loop.h"
#include "platform/core/ui.h"
#include "platform/core/ui_tree.h"
#include "scene/scene.h"
#include "tests/support/read_file_stream.h"
#include "tests/support/test_folder.h"
#include "tests/support/test_state.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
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
    // Null until SetUp has created the scene, so no exit may start before then.
    FrameLoop* loop = nullptr;
    std::string TypeName() const override { return "SlowExitState"; }
    void ExitState() override
    {
        // The exit is reported one loop second late, which keeps the hand-over open while further
        // script lines run.
        loop->Delay(1.0, [this] { _AppStateController->OnStateExit(this); });
    }
    void TransitionTo(BaseAppState& target) { _AppStateController->TransitionToState(&target); }
};

class DriverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SceneOptions options;
        folder = TestFolder("driver-test");
        options.dataDir = folder;
        ServeDemoContent(options, {});
        options.homeStandIn = &home;
        options.aboutStandIn = &about;
        scene = Scene::Create(options);
        // The loop exists only once the scene does, so the states receive it here, before any test
        // calls Start.
        home.loop = about.loop = &scene->Loop();
        // Scripts tap this button by its path; its click starts the hand-over from Home to About.
        auto& go = scene->Ui().Create("HomeState/AboutButton", scene->Ui().Find("Scene/States"));
        go.Rect().SetFrame({ 100, 100, 300, 120 });
        go.AddButton().OnClick.Subscribe([this] { home.TransitionTo(about); });
        // The two states differ here so that `backButtonActive` in a dump tells which state's
        // setting is in force.
        about.ShowBackButton = true;
        home.ShowBackButton = false;
    }

    TestFolder folder;
    std::unique_ptr<Scene> scene;
    SlowExitState home { "HomeState" };
    SlowExitState about { "AboutState" };
};

TEST_F(DriverTest, AScriptDrivesTheStateMachineAndPrintsItsLinesWithVirtualTimes)
{
    std::FILE* capture = std::tmpfile();
    std::ostringstream out;
    {
        // The inner scope destroys the log before the capture is read and closed, so no line can
        // reach a closed file.
        StampedLog log([this] { return scene->Loop().Time(); }, capture);
        scene->Start();
        ScriptRunner runner(*scene, out);
        // Raised by hand before the first line runs, so the script needs no wait for content to
        // load.
        scene->Content().OnContentLoaded.Raise();
        // The first tap falls at 0.5 s and Home's exit is due at 0.5 + 1.0 = 1.5 s, exactly where
        // the second wait ends, so the dump already finds About current.
        std::istringstream script("wait 0.5\n"
                                  "tap HomeState/AboutButton # leave Home\n"
                                  "tap HomeState/AboutButton\n"
                                  "wait 1.0\n"
                                  "dump app\n"
                                  "tap NoSuch/Button\n"
                                  "tap NoConnectionScreen/_GotItButton\n");
        // The tap on an element that is not there fails the script; the lines after it still run.
        EXPECT_FALSE(runner.Run(script, "walk.txt"));
    }
    auto printed = ReadAll(capture);
    std::fclose(capture);
    // The hand-over from Home ends a second after the tap, on the virtual clock.
    for (auto line : { "[t=0.500] info: Transitioning to State: AboutState\n", "[t=0.500] info: True\n",
             "[t=1.500] info: OnExitState: AboutState\n", "[t=1.500] info: Show next state: AboutState\n" })
        EXPECT_NE(printed.find(line), std::string::npos) << line << "\n" << printed;
    // The comparison is exact, so the second tap, made while Home is still leaving, must add
    // nothing. A missing element is reported with the script's name and line; a tap refused by an
    // existing element is printed under `driver:` with its reason.
    EXPECT_EQ(out.str(),
        "dump: {\"currentState\":\"AboutState\",\"pendingState\":\"AboutState\",\"transitioning\":false,\"backButtonActive\":true,\"currentModule\":null}\n"
        "walk.txt:6: no element: NoSuch/Button\n"
        "driver: tap refused: NoConnectionScreen/_GotItButton: inactive\n");
}

TEST_F(DriverTest, LinesWrittenAfterTheSceneIsGoneKeepTheLastFrameTime)
{
    std::FILE* capture = std::tmpfile();
    {
        // As the driver's clock reads it: 0 before the scene exists and once it is reset.
        StampedLog log([this] { return scene ? scene->Loop().Time() : 0.0; }, capture);
        scene->Start();
        ScriptRunner runner(*scene, std::cout);
        std::istringstream script("wait 2.25\n");
        EXPECT_TRUE(runner.Run(script));
        DebugLog::Info("last frame");
        // From here the clock lambda returns 0.0. The next line must still carry 2.250, so the log
        // has to keep the last time it read from the scene.
        scene.reset();
        DebugLog::Warning("shutting down");
    }
    auto printed = ReadAll(capture);
    std::fclose(capture);
    EXPECT_NE(printed.find("[t=2.250] info: last frame\n[t=2.250] warning: shutting down\n"), std::string::npos) << printed;
}

TEST_F(DriverTest, DumpListsTheElementsBelowAPath)
{
    ScriptRunner runner(*scene, std::cout);
    auto dump = runner.Dump("NoConnectionScreen");
    // The whole record is matched, braces included, so a renamed, reordered or added field fails
    // here.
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
    // Lines run outside a script have no name or number, so their errors begin with `driver:`. The
    // line holding only a comment succeeds and prints nothing.
    EXPECT_EQ(out.str(), "driver: unknown command: fly\ndriver: wait soon: wait takes a number of seconds\n");
}

// Each error names the script, the line number and, for arguments of the wrong form, the line.
TEST_F(DriverTest, ScriptErrorsNameTheirLineAndRefuseWhatASliderOrKeyCannotTake)
{
    struct Case {
        const char* line;
        const char* printed;
    } cases[] = {
        { "tap HomeState/AboutButon", "script.txt:2: no element: HomeState/AboutButon\n" },
        { "key spacebar", "script.txt:2: key spacebar: unknown key 'spacebar' (keys: space, escape, back, return, backspace, tab, shift+tab, left, right, up, down, a-z, 0-9)\n" },
        { "slide Test/Slider 1.5", "script.txt:2: slide Test/Slider 1.5: 1.5 is outside the slider's range 0 to 1\n" },
        { "slide Test/Slider -0.1", "script.txt:2: slide Test/Slider -0.1: -0.1 is outside the slider's range 0 to 1\n" },
        { "slide HomeState/AboutButton 0.5", "script.txt:2: no slider: HomeState/AboutButton\n" },
        { "screenshot home.png", "script.txt:2: screenshot: needs the view (--offscreen)\n" },
    };
    // The slider keeps the range AddSlider gives it, 0 to 1, which the rows with 1.5 and -0.1
    // overstep on either side.
    auto& sliderElement = scene->Ui().Create("Test/Slider", scene->Ui().Find("Scene/Alerts"));
    sliderElement.Rect().SetFrame({ 100, 400, 600, 60 });
    auto& slider = sliderElement.AddSlider();
    for (const auto& test : cases) {
        std::ostringstream out;
        ScriptRunner runner(*scene, out);
        // The bad line always comes second, hence `script.txt:2` in every row. The two valid lines
        // after it must run without printing, and the slide leaves the 0.5 checked after the loop.
        std::istringstream script(std::string("# a comment line counts too\n") + test.line + "\nkey space\nslide Test/Slider 0.5\n");
        EXPECT_FALSE(runner.Run(script, "script.txt")) << test.line;
        EXPECT_EQ(out.str(), test.printed);
    }
    EXPECT_FLOAT_EQ(slider.Value(), 0.5f);
}

TEST(ScreenshotTarget, SaysWhyAFileCannotBeWritten)
{
    const TestFolder target("screenshot-target");
    const std::string folder = target.string();
    // An empty result means the file can be written. The picture itself need not exist yet, but
    // its folder must.
    EXPECT_EQ(ScriptRunner::ScreenshotTargetProblem(folder + "/home.png"), "");
    EXPECT_EQ(ScriptRunner::ScreenshotTargetProblem(folder), folder + " is a folder");
    EXPECT_EQ(ScriptRunner::ScreenshotTargetProblem(folder + "/missing/home.png"), "the folder " + folder + "/missing does not exist");
}

}
}
