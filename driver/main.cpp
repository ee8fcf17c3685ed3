// orvane: the app. Without a mode it opens its window; --headless runs a driver script on the
// virtual clock without any view, --offscreen runs it with the view on Qt's offscreen platform.

#include "driver/command_line.h"
#include "driver/data_folder.h"
#include "driver/demo_content.h"
#include "driver/library_logs.h"
#include "driver/desktop_folders.h"
#include "driver/log_file.h"
#include "driver/script_runner.h"
#include "driver/snapshot_command.h"
#include "driver/stamped_log.h"
#include "driver/terminal_log.h"
#include "driver/view_loader.h"
#include "platform/backends/pulse/open_system_volume.h"
#include "content/file_utility.h"
#include "platform/core/app_files.h"
#include "platform/core/child_environment.h"
#include "platform/core/frame_loop.h"
#include "platform/core/log.h"
#include "scene/scene.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <future>
#include <iostream>
#include <string>
#include <vector>
#include <sys/prctl.h>

namespace {

int Fail(const std::string& error, int code = orvane::CommandLine::USAGE_ERROR)
{
    std::fprintf(stderr, "orvane: %s\n", error.c_str());
    return code;
}

// A core dump would hold the access token and the analytics secret in the clear; release builds
// make none (this also keeps other processes of the user from attaching to this one).
void ForbidCoreDumps()
{
#ifdef NDEBUG
    ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
#endif
}

// The settings have been read from the environment; from here on no child process (the browser's
// opener, the helpers mpv starts for a stream) inherits the access token or the analytics secret.
void ForgetSettingVariables()
{
    std::vector<std::string> names;
    for (auto key : orvane::Settings::KnownKeys())
        names.push_back(orvane::Settings::EnvironmentName(key));
    orvane::ChildEnvironment::Forget(names);
}

}

int main(int argc, char** argv)
{
    auto processStart = std::chrono::steady_clock::now();
    auto args = orvane::CommandLine::Parse({ argv + 1, argv + argc });
    if (args.exitCode) {
        std::fputs(args.message.c_str(), *args.exitCode == 0 ? stdout : stderr);
        return *args.exitCode;
    }
    const bool driverRun = args.mode != orvane::RunMode::Window;
    ForbidCoreDumps();
    ForgetSettingVariables();

    std::ifstream script;
    if (driverRun) {
        script.open(args.script);
        if (!script)
            return Fail("cannot read the script " + args.script.string());
    }
    auto files = orvane::AppFiles::Locate();
    if (files.assets.empty())
        return Fail("cannot find the app's files (share/orvane/ beside the binary's folder, or a build tree's source folder); set ORVANE_ASSETS_DIR and ORVANE_DEMO_DIR");
    if (!args.snapshot.empty()) {
        orvane::DebugLog::SetStderrFallback(false);
        orvane::SceneOptions options;
        options.settings = std::move(args.settings);
        options.assetsDir = files.assets;
        if (orvane::NeedsDemoContent(options))
            orvane::ServeDemoContent(options, files.demo);
        return orvane::MakeSnapshot(std::move(options), args.snapshot, std::cout, std::cerr);
    }
    // An installed copy carries the demo space's snapshot beside its assets.
    if (auto bundled = files.assets.parent_path() / "snapshot"; args.settings.Get(orvane::Settings::CONTENT_SNAPSHOT).empty()
        && std::filesystem::exists(bundled / "index.txt"))
        args.settings.Set(orvane::Settings::CONTENT_SNAPSHOT, bundled.string());
    const auto folders = args.dataDir.empty() ? orvane::DesktopFolders::FromEnvironment() : orvane::DesktopFolders::AllIn(args.dataDir);
    auto opened = orvane::DataFolder::Open(folders.data);
    if (auto* error = std::get_if<std::string>(&opened))
        return Fail(*error, 1);
    auto& dataFolder = std::get<orvane::DataFolder>(opened);
    // Under the data folder's lock, so that two starts never move the same files.
    const auto moveProblems = folders.MoveEarlierFiles();

    orvane::SceneOptions options;
    options.settings = std::move(args.settings);
    options.dataDir = dataFolder.Path();
    options.cacheDir = folders.cache;
    options.stateDir = folders.state;
    options.assetsDir = files.assets;

    std::unique_ptr<orvane::Scene> scene;
    std::unique_ptr<orvane::LogSink> terminal;
    if (driverRun) {
        // The scene is made below; the clock reads it once it exists.
        terminal = std::make_unique<orvane::StampedLog>([&scene] { return scene ? scene->Loop().Time() : 0.0; }, stdout, args.terminalLevel);
    } else {
        terminal = std::make_unique<orvane::TerminalLog>(args.terminalLevel);
    }
    orvane::DebugLog::SetStderrFallback(false);
    auto logFile = orvane::LogFile::Open(folders.state);
    orvane::RouteLibraryLogs(folders.state, args.terminalLevel);
    for (const auto& problem : moveProblems)
        orvane::DebugLog::Warning("Moving the earlier data folder's cache and logs: " + problem);
    // The demo service starts on a thread of its own while the sound server's back-end and the view
    // library (the larger part of a window's start) load here; the scene is made once all are done.
    // The thread comes first: no thread can start while a library loads.
    std::future<void> demo;
    if (orvane::NeedsDemoContent(options))
        demo = std::async(std::launch::async, [&options, &files] { orvane::ServeDemoContent(options, files.demo); });
    orvane::LoadSystemVolumeLibrary();
    const orvane::ViewLibrary* view = nullptr;
    std::string viewError;
    if (args.mode != orvane::RunMode::Headless)
        view = orvane::OpenViewLibrary(viewError);
    if (demo.valid())
        demo.get();
    if (args.mode != orvane::RunMode::Headless && !view)
        return Fail(viewError, 1);
    if (view) {
        view->routeQtMessagesToLog();
        // Only the window opens pages; driver runs keep the logging browser and never leave the app.
        if (!driverRun) {
            options.makeBrowser = view->makeBrowser;
            options.makeClipboard = view->makeClipboard;
        }
    }
    options.makeSystemVolume = orvane::OpenSystemVolume;
    // The window plays video in real time; driver runs show it on their virtual clock.
    if (!driverRun)
        options.videoClock = orvane::VideoClock::Own;
    scene = orvane::Scene::Create(std::move(options));

    if (!driverRun)
        return view->runWindowedApp(*scene, argc, argv, processStart);

    orvane::ScriptRunner runner(*scene, std::cout);
    std::unique_ptr<orvane::DriverView> offscreen;
    if (args.mode == orvane::RunMode::Offscreen) {
        offscreen = view->makeOffscreenView(*scene, argc, argv);
        runner.SetCommand("screenshot", [&](const orvane::ScriptRunner::Arguments& words) {
            if (words.size() != 1)
                throw std::invalid_argument("screenshot takes a file name");
            if (auto problem = orvane::ScriptRunner::ScreenshotTargetProblem(words[0]); !problem.empty())
                throw std::runtime_error("screenshot failed: " + problem);
            if (!offscreen->Screenshot(words[0]))
                throw std::runtime_error("screenshot failed: the view could not draw or write " + words[0] + " (the warning above says why)");
        });
    }
    scene->Start();
    bool ok = runner.Run(script, args.script.filename().string());
    // The scene's file writer finishes every write asked for as it goes.
    scene.reset();
    return ok ? 0 : 1;
}
