/*
 * Sends scripted keys, taps and touches to the whole app and checks that the keys do what the
 * matching taps do. The fixture starts a fresh app with its own demo service for each test, and
 * the scripts of a test run on it one after another, so the current state and the focus carry over
 * from script to script. Results are read from the element tree, the current state's name and the
 * analytics events the service collected; those events arrive late and are polled for.
 */
#include "driver/demo_content.h"
#include "driver/script_runner.h"
#include "platform/core/input_router.h"
#include "platform/core/log.h"
#include "platform/core/ui.h"
#include "platform/core/ui_tree.h"
#include "scene/scene.h"
#include "tools/content-service/content_service.h"
#include "tests/support/demo_scene.h"
#include "tests/support/test_folder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <thread>

namespace orvane {
namespace {

namespace fs = std::filesystem;

// The whole app on the demo space, driven by a script.
class KeyboardScriptTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        running = Start("keyboard-script");
        // A fatal failure in SetUp keeps GoogleTest from running the test body, so no test goes on
        // with a null scene.
        ASSERT_TRUE(running.service);
        scene = running.scene.get();
    }

    // Static and given a folder name, so that a test can start a second app beside the fixture's
    // own; the two need different names to keep their folders apart.
    static DemoScene Start(const std::string& name)
    {
        auto started = MakeDemoScene(TestFolder(name));
        started.scene->Start();
        return started;
    }

    static std::string Run(Scene& on, const std::string& script)
    {
        std::ostringstream out;
        ScriptRunner runner(on, out);
        std::istringstream in(script);
        // EXPECT rather than ASSERT, because ASSERT can only return from a void function and this
        // one returns the output. A failing script is reported and the test goes on.
        EXPECT_TRUE(runner.Run(in)) << out.str();
        return out.str();
    }
    std::string Run(const std::string& script) { return Run(*scene, script); }

    bool Shown(const std::string& path) { return scene->Ui().Find(path)->ActiveInHierarchy(); }
    std::string Current() { return scene->Inspect().CurrentStateName(); }

    // The analytics reports the demo service received, "name parameter=value" or "screen_view NAME".
    static std::vector<std::string> Reports(const ContentService& service, std::size_t expected)
    {
        // Reads the whole list anew on each call, so it can be repeated while events still arrive.
        // An event gives one line for each parameter kept: two parameters make two lines, none
        // makes no line.
        auto read = [&] {
            std::vector<std::string> lines;
            for (auto& event : service.CollectedEvents()) {
                if (event.name == "screen_view") {
                    lines.push_back("screen_view " + event.params.value("screen_name", ""));
                    continue;
                }
                // The two keys left out vary from run to run and would spoil a comparison of two
                // walks. Strings are taken as they are, since dump() would put quotes around them.
                for (auto& [key, value] : event.params.items())
                    if (key != "session_id" && key != "engagement_time_msec")
                        lines.push_back(event.name + " " + key + "=" + (value.is_string() ? value.get<std::string>() : value.dump()));
            }
            return lines;
        };
        // The reports travel on the client's own thread: wait, bounded, for them to arrive.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (read().size() < expected && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // Not cut to the expected count: after a timeout the list is short, and surplus reports
        // that have arrived stay in it, so a comparison fails either way.
        return read();
    }

    // Members are destroyed in reverse order, so the log, declared before the app, is there before
    // it starts and until after it is gone.
    CaptureLog log;
    DemoScene running;
    Scene* scene = nullptr;
};

// The back keys close what is on top, as its close button does, then lead back Home.
TEST_F(KeyboardScriptTest, EscapeClosesTheSheetTheImageAndTheTrailerAndGoesBackHome)
{
    Run("wait 2\ntap HomeState/AboutButton\nwait 2.5\ntap AboutState/NavBar/Gallery\nwait 4\n"
        "tap GalleryModule/_GalleryItemContainer/Cell[0]/_Button\nwait 1.5\ntap GalleryDetailOverlay/_InfoButton\nwait 1.5\n");
    ASSERT_TRUE(Shown("GalleryDetailOverlay/_Canvas"));
    auto sheetTop = [this] { return scene->Ui().Find("InfoOverlay/_Sheet")->Rect().WorldRect().y; };
    float sheetOpen = sheetTop();

    Run("key escape\nwait 1.5\n");
    // World y grows downwards, so a sheet that has left has a larger y than when open. The margin
    // of 1000 rules out one that has only begun to move.
    EXPECT_GT(sheetTop(), sheetOpen + 1000) << "the sheet slid away";
    EXPECT_TRUE(Shown("GalleryDetailOverlay/_Canvas")) << "one key closes one thing";

    Run("key backspace\nwait 1.5\n");
    EXPECT_FALSE(Shown("GalleryDetailOverlay/_Canvas"));
    EXPECT_TRUE(Shown("AppStateController/BackButton")) << "the gallery brings the back button back";

    Run("tap AboutState/NavBar/Film\nwait 1.5\ntap AboutScreen/FilmModule/_PlayButton\nwait 1.5\n");
    ASSERT_TRUE(Shown("YouTubeFilmOverlay/_Canvas"));
    Run("key back\nwait 1.5\n");
    EXPECT_FALSE(Shown("YouTubeFilmOverlay/_Canvas"));
    EXPECT_EQ(Current(), "AboutState") << "the trailer closed, the state stays";

    Run("key escape\nwait 2.5\n");
    EXPECT_EQ(Current(), "HomeState");
    Run("key escape\nwait 1\n");
    EXPECT_EQ(Current(), "HomeState") << "at Home, with no back button, the key does nothing";
}

// The concert video: a touch that begins and ends within one frame brings the hidden close button
// back, and Escape closes the video as its close button does, reported as the same tap.
TEST_F(KeyboardScriptTest, AQuickTouchShowsTheVideosCloseButtonAndEscapeClosesTheVideo)
{
    // The last wait, 8, has to outlast the five seconds after which the close button hides.
    Run("wait 2\ntap HomeState/ConcertButton\nwait 3\ntap ConcertExperienceState/PlayButton\nwait 8\n");
    auto& closePanel = *scene->Ui().Find("VideoCanvas/_CloseButton")->GetPanel();
    ASSERT_EQ(closePanel.Alpha(), 0) << "hidden after five seconds without a touch";
    // A wait between the two touch commands would spread them over several frames and lose the
    // case tested here.
    Run("touch down\ntouch up\nwait 1\n");
    EXPECT_EQ(closePanel.Alpha(), 1);
    EXPECT_EQ(log.Count("Controls timeout: show controls"), 1u);

    Run("key escape\nwait 4\n");
    EXPECT_FALSE(Shown("VideoCanvas/_Canvas"));
    EXPECT_EQ(Current(), "HomeState");
    // The close_video click comes from the Escape key, as the script never taps the close button.
    const std::vector<std::string> expected { "screen_view Home Screen", "click screen_request=concert_experience",
        "screen_view Concert Experience Start Screen", "click screen_request=concert_video", "screen_view Concert Experience Video",
        "click screen_request=close_video", "screen_view Home Screen" };
    EXPECT_EQ(Reports(*running.service, expected.size()), expected);
}

// Tab walks the focus over the buttons a finger could tap now; Enter taps the focused one. The
// walk by keyboard is reported exactly as the same walk by taps.
TEST_F(KeyboardScriptTest, TabAndEnterWalkTheAppAndAreReportedAsTaps)
{
    // Each call presses Tab at least once and goes on from where the focus was left. The limit of
    // 40 must stay above the number of buttons in reach, or false could just mean that the walk
    // was too short.
    auto tabTo = [this](const std::string& path) {
        for (int tabs = 0; tabs < 40; ++tabs) {
            Run("key tab\n");
            auto* focused = scene->Input().Focused();
            if (focused && focused->Path() == path)
                return true;
        }
        return false;
    };
    Run("wait 2\n");
    ASSERT_TRUE(tabTo("HomeState/AboutButton"));
    EXPECT_TRUE(scene->Ui().Find("HomeState/AboutButton")->GetButton()->Focused());
    Run("key return\nwait 2.5\n");
    ASSERT_EQ(Current(), "AboutState");
    ASSERT_TRUE(tabTo("AboutState/NavBar/Credits")) << "the focus reaches the navigation bar";
    Run("key space\nwait 1.5\n");
    EXPECT_FALSE(tabTo("HomeState/AboutButton")) << "Home's buttons are out of reach while About is up";
    ASSERT_TRUE(tabTo("AppStateController/BackButton"));
    Run("key return\nwait 2.5\n");
    EXPECT_EQ(Current(), "HomeState");

    auto tapped = Start("keyboard-script-taps");
    ASSERT_TRUE(tapped.service);
    Run(*tapped.scene, "wait 2\ntap HomeState/AboutButton\nwait 2.5\ntap AboutState/NavBar/Credits\nwait 1.5\n"
                 "tap AppStateController/BackButton\nwait 2.5\n");
    // The 7 only says how many reports to wait for. What the taps really produced is then the
    // expectation for the keys, so the texts of the reports are not fixed here.
    auto byTaps = Reports(*tapped.service, 7);
    EXPECT_EQ(Reports(*running.service, byTaps.size()), byTaps);
}

}
}
