#include "driver/demo_content.h"
#include "driver/script_runner.h"
#include "driver/stamped_log.h"
#include "scene/scene.h"
#include "scene/scene_parts.h"
#include "tests/support/read_file_stream.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>

namespace orvane {
namespace {

// Home -> concert -> play -> close -> Home through the driver, with the real scene. The close tap
// ends the video, so the test does not wait for real playback.
TEST(ConcertScriptTest, HomeToConcertToVideoAndBackHome)
{
    SceneOptions options;
    options.dataDir = ::testing::TempDir() + "concert-script-test";
    options.assetsDir = std::filesystem::path(ORVANE_TEST_SOURCE_DIR) / "assets";
    ServeDemoContent(options, {});
    auto scene = Scene::Create(options);
    std::FILE* capture = std::tmpfile();
    std::ostringstream out;
    {
        StampedLog log([&scene] { return scene->Loop().Time(); }, capture);
        scene->Start();
        ScriptRunner runner(*scene, out);
        auto& parts = scene->Components();
        // The demo content service answers in-process; the app comes Home once both manifests are in.
        std::istringstream start("wait 3\n");
        ASSERT_TRUE(runner.Run(start));
        ASSERT_EQ(parts.appStateController->CurrentState(), parts.homeState.get()) << out.str();
        std::istringstream script("wait 0.5\n"
                                  "tap HomeState/ConcertButton\n"
                                  "wait 3\n"
                                  "volume 0.35\n"
                                  "wait 0.5\n"
                                  "tap ConcertExperienceState/PlayButton\n"
                                  "wait 1\n"
                                  "tap ConcertExperienceState/CloseButton\n"
                                  "wait 4\n");
        EXPECT_TRUE(runner.Run(script)) << out.str();
        EXPECT_EQ(parts.appStateController->CurrentState(), parts.homeState.get());
        EXPECT_FALSE(parts.ui.Find("VideoCanvas/_Canvas")->ActiveSelf());
        EXPECT_FALSE(parts.ui.Find("ConcertStartScreen/_Canvas")->ActiveSelf());
        EXPECT_FLOAT_EQ(parts.ui.Find("ConcertStartScreen/_VolumeSlider")->GetSlider()->Value(), 0.35f);
        EXPECT_EQ(parts.device.Orientation(), ScreenOrientation::Portrait);
        EXPECT_EQ(parts.device.ScreenSleep(), SleepTimeout::SystemSetting);
    }
    std::string lines = ReadAll(capture);
    std::fclose(capture);
    std::size_t at = 0;
    for (const char* expected : { "current volume: ", "Home state show", "Transitioning to State: ConcertExperienceState",
             "Show next state: ConcertExperienceState", "info: 0.35", "VideoCanvas.Show()", "use prepare: False",
             "Transitioning to State: HomeState", "Show next state: HomeState", "Home state show" }) {
        std::size_t found = lines.find(expected, at);
        EXPECT_NE(found, std::string::npos) << expected << " after offset " << at << " in\n" << lines;
        if (found != std::string::npos)
            at = found + 1;
    }
}

}
}
