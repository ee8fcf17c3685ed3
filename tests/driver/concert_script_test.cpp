#include "driver/demo_content.h"
#include "driver/script_runner.h"
#include "driver/stamped_log.h"
#include "platform/core/device.h"
#include "platform/core/frame_loop.h"
#include "platform/core/ui.h"
#include "platform/core/ui_tree.h"
#include "scene/scene.h"
#include "tests/support/read_file_stream.h"
#include "tests/support/scene_players.h"
#include "tests/support/test_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace orvane {
namespace {

// Home -> concert -> play -> close -> Home through the driver, with the real scene.
TEST(ConcertScriptTest, HomeToConcertToVideoAndBackHome)
{
    const TestFolder folder("concert-script-test");
    SceneOptions options;
    options.dataDir = folder;
    options.assetsDir = std::filesystem::path(ORVANE_TEST_SOURCE_DIR) / "assets";
    ServeDemoContent(options, {});
    auto scene = Scene::Create(options);
    std::FILE* capture = std::tmpfile();
    std::ostringstream out;
    {
        StampedLog log([&scene] { return scene->Loop().Time(); }, capture);
        scene->Start();
        ScriptRunner runner(*scene, out);
        // The demo content service answers in-process; the app comes Home once both manifests are in.
        std::istringstream start("wait 3\n");
        ASSERT_TRUE(runner.Run(start));
        ASSERT_TRUE(scene->AtHome()) << out.str();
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
        EXPECT_TRUE(scene->AtHome());
        EXPECT_FALSE(scene->Ui().Find("VideoCanvas/_Canvas")->ActiveSelf());
        EXPECT_FALSE(scene->Ui().Find("ConcertStartScreen/_Canvas")->ActiveSelf());
        EXPECT_FLOAT_EQ(scene->Ui().Find("ConcertStartScreen/_VolumeSlider")->GetSlider()->Value(), 0.35f);
        EXPECT_EQ(scene->DeviceServices().Orientation(), ScreenOrientation::Portrait);
        EXPECT_EQ(scene->DeviceServices().ScreenSleep(), SleepTimeout::SystemSetting);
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

// The film on the driver's virtual clock: its position follows the clock whatever the real time,
// the end of the film is reached on that clock and takes the app home, and the same script gives
// the same log, line by line and stamp by stamp.
struct FilmRun {
    std::vector<std::string> log;
    std::string out;
    std::int64_t positionAtThree = 0;
    bool homeAtTheEnd = false;
};

// Plays the film from the start for three seconds, then runs `more`.
FilmRun PlayTheFilm(const std::string& name, const std::string& more)
{
    const TestFolder folder(name);
    SceneOptions options;
    options.dataDir = folder;
    options.assetsDir = std::filesystem::path(ORVANE_TEST_SOURCE_DIR) / "assets";
    ServeDemoContent(options, {});
    auto scene = Scene::Create(options);
    std::FILE* capture = std::tmpfile();
    FilmRun run;
    {
        StampedLog log([&scene] { return scene->Loop().Time(); }, capture);
        scene->Start();
        std::ostringstream out;
        ScriptRunner runner(*scene, out);
        std::istringstream start("wait 3\ntap HomeState/ConcertButton\nwait 3\ntap ConcertExperienceState/PlayButton\nwait 3\n");
        EXPECT_TRUE(runner.Run(start)) << out.str();
        run.positionAtThree = PlayerDrawnAt(*scene, "VideoCanvas/_VideoDisplay").Time();
        std::istringstream rest(more);
        EXPECT_TRUE(runner.Run(rest)) << out.str();
        run.homeAtTheEnd = scene->AtHome();
        run.out = out.str();
    }
    // Only the demo service's random port, what its collect endpoint was sent, and where the
    // analytics check's two lines fall (they are written on the analytics service's own thread)
    // differ between runs.
    std::istringstream lines(ReadAll(capture));
    std::fclose(capture);
    const auto differs = [](const std::string& line) {
        for (const char* part : { "127.0.0.1", "Analytics:", "Firebase Avaliable", "Set user properties." })
            if (line.find(part) != std::string::npos)
                return true;
        return false;
    };
    for (std::string line; std::getline(lines, line);)
        if (!differs(line))
            run.log.push_back(line);
    return run;
}

double StampOf(const std::string& line) { return line.starts_with("[t=") ? std::stod(line.substr(3)) : -1; }

TEST(ConcertScriptTest, TheFilmPlaysToItsEndOnTheVirtualClockTheSameWayEveryRun)
{
    auto whole = PlayTheFilm("film-run-whole", "dump VideoControls/_CurrentTime\nwait 28\n");
    EXPECT_NEAR(whole.positionAtThree, 3000 - 1000 / 60, 40) << "the picture of the clock's time";
    EXPECT_NE(whole.out.find("\"text\":\"00:03\""), std::string::npos) << whole.out;
    EXPECT_TRUE(whole.homeAtTheEnd) << "the end of the 30 s film, reached on the virtual clock, leads home";
    auto prepared = std::find_if(whole.log.begin(), whole.log.end(), [](auto& line) { return line.ends_with("MediaPlayer: prepared 1280x720, 30000 ms"); });
    ASSERT_NE(prepared, whole.log.end());
    auto home = std::find_if(prepared, whole.log.end(), [](auto& line) { return line.ends_with("Transitioning to State: HomeState"); });
    ASSERT_NE(home, whole.log.end());
    EXPECT_NEAR(StampOf(*home) - StampOf(*prepared), 30.0, 0.1) << *home;

    // A second run of the same script, for the film's first seconds: the log is the same.
    auto again = PlayTheFilm("film-run-again", "wait 1\n");
    EXPECT_EQ(again.positionAtThree, whole.positionAtThree);
    auto early = [](const FilmRun& run) {
        std::vector<std::string> lines;
        std::copy_if(run.log.begin(), run.log.end(), std::back_inserter(lines), [](auto& line) { return StampOf(line) >= 0 && StampOf(line) < 9.5; });
        return lines;
    };
    EXPECT_EQ(early(again), early(whole));
}

}
}
