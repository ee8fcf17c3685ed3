// orvane: the app. Without a mode it opens its window; --headless runs a driver script on the
// virtual clock without any view, --offscreen runs it with the view on Qt's offscreen platform.

#include "driver/command_line.h"
#include "driver/data_folder.h"
#include "driver/demo_content.h"
#include "driver/library_logs.h"
#include "driver/desktop_folders.h"
#include "driver/log_file.h"
#include "driver/run_modes.h"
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
#include <string>
#include <vector>
#include <sys/prctl.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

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

// The allocator gives each thread that allocates at the same time as another an arena of its own
// (up to eight per core), and keeps their pages once freed: every play of a video left mpv's and
// the decoders' arenas behind, about 7 MiB more at Home each time. Two arenas are enough for a
// main thread and a few workers, whose large buffers are mapped on their own anyway.
void LimitAllocatorArenas()
{
#ifdef __GLIBC__
    ::mallopt(M_ARENA_MAX, 2);
#endif
}

}

int main(int argc, char** argv)
{
    auto processStart = std::chrono::steady_clock::now();
    auto args = orvane::CommandLine::Parse({ argv + 1, argv + argc });
    if (args.exitCode)
        return args.PrintAnswer();
    const bool driverRun = args.mode != orvane::RunMode::Window;
    ForbidCoreDumps();
    ForgetSettingVariables();
    LimitAllocatorArenas();

    std::ifstream script;
    if (driverRun) {
        script.open(args.script);
        if (!script)
            return Fail("cannot read the script " + args.script.string());
    }
    auto files = orvane::AppFiles::Locate();
    if (files.assets.empty())
        return Fail("cannot find the app's files (share/orvane/ beside the binary's folder, or a build tree's source folder); set ORVANE_ASSETS_DIR and ORVANE_DEMO_DIR");
    if (!args.snapshot.empty())
        return orvane::RunSnapshotMode(std::move(args.settings), files, args.snapshot);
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

    if (!driverRun) {
        const int code = orvane::RunWindowMode(*scene, *view, argc, argv, processStart);
        // Made before the log file, the scene would go after it: what it logs as it shuts down
        // (the analytics' last delivery, a failed last write) would miss orvane.log.
        scene.reset();
        return code;
    }
    return orvane::RunScriptMode(scene, args.mode == orvane::RunMode::Offscreen ? view : nullptr, script, args.script.filename().string(), argc, argv);
}
