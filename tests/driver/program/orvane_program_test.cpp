#include "tests/platform/backends/pulse/pulse_daemon.h"
#include "tests/platform/backends/pulse/pulse_test_client.h"
#include "platform/backends/pulse/pulse_system_volume.h"
#include "platform/backends/pulse/pulse_volume_link.h"
#include "tests/driver/program/run_program.h"
#include "tests/support/test_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace orvane {
namespace {

namespace fs = std::filesystem;

// stderr without the start-up figures that ORVANE_MEASURE_STARTUP asks for (it makes the window
// quit at Home).
std::string WithoutStartupFigures(const std::string& text)
{
    std::istringstream lines(text);
    std::string kept;
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("view: first frame after ", 0) != 0 && line.rfind("startup: Home first frame after ", 0) != 0)
            kept += line + "\n";
    return kept;
}

// The installed-style start: from the root folder, the view on Qt's offscreen platform, a real
// sound server, a fresh data folder.
class OrvaneProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        pulse = testing::PulseDaemon::Start({}, error);
        ASSERT_TRUE(pulse) << error;
        folder = TestFolder("orvane-program-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    }

    Finished Run(const std::string& arguments, const std::string& environment = "")
    {
        return RunCommand("cd / && env QT_QPA_PLATFORM=offscreen PULSE_SERVER=" + pulse->Server() + " " + environment + " " ORVANE_BINARY
                " --data-dir " + (folder / "data").string() + " " + arguments,
            folder);
    }

    std::unique_ptr<testing::PulseDaemon> pulse;
    TestFolder folder;
};

// A plain windowed start that reaches Home prints nothing; --log-level info prints what the app
// did, as before; the log file has those lines either way.
TEST_F(OrvaneProgram, AWindowedStartIsQuietUnlessAskedToTell)
{
    auto quiet = Run("", "ORVANE_MEASURE_STARTUP=exit");
    EXPECT_EQ(quiet.exitCode, 0) << quiet.err;
    EXPECT_EQ(quiet.out, "");
    EXPECT_NE(quiet.err.find("startup: Home first frame after "), std::string::npos) << quiet.err;
    EXPECT_EQ(WithoutStartupFigures(quiet.err), "");
    EXPECT_NE(ReadWhole(folder / "data" / "orvane.log").find("info: Home state show"), std::string::npos);

    auto told = Run("--log-level info", "ORVANE_MEASURE_STARTUP=exit");
    EXPECT_EQ(told.exitCode, 0) << told.err;
    for (auto line : { "info: Transitioning to State: HomeState\n", "info: Home state show\n", "info: Screen size: " })
        EXPECT_NE(told.err.find(line), std::string::npos) << line << "\n" << told.err;
    EXPECT_EQ(told.err.find("debug: "), std::string::npos) << told.err;
    EXPECT_EQ(told.err.find("\"items\""), std::string::npos) << "response bodies are debug lines";
}

// The program opens the sound server's back-end as a library of its own: the volume it starts with is
// the server's, and a move of the slider reaches the server.
TEST_F(OrvaneProgram, TheSystemVolumeIsTheSoundServers)
{
    auto client = testing::PulseTestClient::Connect(pulse->Server(), std::chrono::seconds(2));
    ASSERT_TRUE(client);
    auto pulseVolume = [](float volume) { return PulseSystemVolume::ToPulseVolume(volume); };
    ASSERT_TRUE(client->WriteEntry(PulseVolumeLink::EVENT_ENTRY, { pulseVolume(0.4f), pulseVolume(0.4f) }, false));
    auto script = folder / "script.txt";
    std::ofstream(script) << "wait 3\ntap HomeState/ConcertButton\nwait 2\nslide ConcertStartScreen/_VolumeSlider 0.7\nwait 1\n";
    auto run = Run("--headless --log-level info --script " + script.string());
    EXPECT_EQ(run.exitCode, 0) << run.out;
    auto read = run.out.find("info: current volume: ");
    ASSERT_NE(read, std::string::npos) << run.out;
    EXPECT_NEAR(std::stod(run.out.substr(read + std::string("info: current volume: ").size())), 0.4, 0.01) << run.out;
    EXPECT_EQ(run.out.find("keeping the volume in this process"), std::string::npos) << run.out;
    auto entry = client->ReadEntry(PulseVolumeLink::EVENT_ENTRY);
    ASSERT_FALSE(entry.volumes.empty());
    EXPECT_NEAR(static_cast<double>(entry.volumes[0]) / PA_VOLUME_NORM, 0.7, 0.02);
}

TEST_F(OrvaneProgram, AScriptErrorNamesItsFileAndLine)
{
    auto script = folder / "script.txt";
    std::ofstream(script) << "wait 3\n# Home is there\ntap HomeState/AboutButon\ndump app\n";
    auto run = Run("--headless --script " + script.string());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.out.find("\nscript.txt:3: no element: HomeState/AboutButon\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("dump: {\"currentState\":\"HomeState\""), std::string::npos) << run.out;
}

// Without a display the window says what is missing and how to run without one, and exits 1 (Qt
// alone would abort, telling the user to reinstall).
TEST_F(OrvaneProgram, AWindowWithoutADisplaySaysWhatIsMissingAndExitsOne)
{
    const std::string noSocket = (folder / "no-compositor").string();
    struct Case {
        std::string environment;
        std::string missing;
    };
    for (const auto& [environment, missing] : std::vector<Case> {
             { "QT_QPA_PLATFORM= DISPLAY= WAYLAND_DISPLAY=", "neither DISPLAY (an X server) nor WAYLAND_DISPLAY (a Wayland compositor) is set" },
             { "QT_QPA_PLATFORM= DISPLAY= WAYLAND_DISPLAY=" + noSocket, "the Wayland compositor at WAYLAND_DISPLAY=" + noSocket + " does not answer" },
             { "QT_QPA_PLATFORM=xcb DISPLAY= WAYLAND_DISPLAY=", "is set (QT_QPA_PLATFORM=xcb)" },
         }) {
        auto run = Run("", environment);
        EXPECT_EQ(run.exitCode, 1) << environment << "\n" << run.err;
        EXPECT_NE(run.err.find("orvane: no display to open the window on: "), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(missing), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("orvane --headless --script FILE"), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("Reinstalling"), std::string::npos) << run.err;
    }
}

TEST_F(OrvaneProgram, HelpAndVersionPrintAndExitZero)
{
    auto help = Run("--help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.out.rfind("usage: orvane", 0), 0u) << help.out;
    auto version = Run("--version");
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out.rfind("orvane ", 0), 0u);
    auto bad = Run("--config /");
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.err.find("the config file / is a folder"), std::string::npos) << bad.err;
    auto joined = Run("--config=/");
    EXPECT_EQ(joined.exitCode, 2);
    EXPECT_NE(joined.err.find("the config file / is a folder"), std::string::npos) << joined.err;
}

// An answer that cannot be written (a full disk) is a failure, said on stderr.
TEST_F(OrvaneProgram, AnAnswerThatCannotBeWrittenFails)
{
    for (const char* option : { "--help", "--version" }) {
        auto full = RunCommand(std::string("sh -c '" ORVANE_BINARY " ") + option + " >/dev/full'", folder);
        EXPECT_EQ(full.exitCode, 1) << option;
        EXPECT_NE(full.err.find("orvane: cannot write to standard output: No space left on device"), std::string::npos) << full.err;
    }
}


// A data folder others may write in stops the start, before anything is read from it or written.
TEST_F(OrvaneProgram, ADataFolderOthersMayWriteInStopsTheStartWithAMessage)
{
    std::filesystem::create_directories(folder / "data");
    std::filesystem::permissions(folder / "data", std::filesystem::perms::all);
    auto script = folder / "script.txt";
    std::ofstream(script) << "wait 1\n";
    auto run = Run("--headless --script " + script.string());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("orvane: the data folder " + (folder / "data").string() + " may be written by other users (mode 0777)"),
        std::string::npos) << run.err;
    EXPECT_TRUE(std::filesystem::is_empty(folder / "data"));
}

// Without --data-dir the desktop's folders are used: the image cache under $XDG_CACHE_HOME, the log
// under $XDG_STATE_HOME; what an earlier version left in the data folder moves over at the start.
TEST_F(OrvaneProgram, WithoutADataFolderTheDesktopsFoldersHoldTheCacheAndTheLog)
{
    const auto home = folder / "home";
    const auto data = home / ".local/share/Orvane";
    fs::create_directories(data / "ImageCache");
    fs::permissions(data, fs::perms::owner_all);
    std::ofstream(data / "orvane.log") << "an earlier run\n";
    std::ofstream(data / "ImageCache" / (std::string(64, 'a') + ".img")) << "picture";
    std::ofstream(folder / "script.txt") << "wait 1\n";
    auto finished = RunCommand("cd / && env -u XDG_DATA_HOME -u XDG_CACHE_HOME -u XDG_STATE_HOME -u XDG_CONFIG_HOME HOME=" + home.string()
            + " " ORVANE_BINARY " --headless --script " + (folder / "script.txt").string(),
        folder);
    EXPECT_EQ(finished.exitCode, 0) << finished.err;
    EXPECT_EQ(ReadWhole(home / ".local/state/orvane/orvane.log.1"), "an earlier run\n");
    EXPECT_NE(ReadWhole(home / ".local/state/orvane/orvane.log").find("info: "), std::string::npos);
    EXPECT_EQ(ReadWhole(home / ".cache/orvane/ImageCache" / (std::string(64, 'a') + ".img")), "picture");
    EXPECT_FALSE(fs::exists(data / "orvane.log"));
    EXPECT_FALSE(fs::exists(data / "ImageCache"));
    EXPECT_TRUE(fs::exists(data / "orvane.lock"));
}

}
}
