/*
 * Carries out a window, script or snapshot run with what the caller has prepared, and gives back
 * the process's exit code. A script run lends the scene to a runner and an optional offscreen
 * view, then ends it before returning; a snapshot run is given no scene, only settings and files,
 * which it passes on as options.
 */
#include "driver/run_modes.h"

#include "driver/demo_content.h"
#include "driver/script_runner.h"
#include "driver/snapshot_command.h"
#include "platform/core/app_files.h"
#include "platform/core/log.h"
#include "scene/scene.h"
#include "view/view_library.h"

#include <iostream>
#include <stdexcept>

namespace orvane {

int RunWindowMode(Scene& scene, const ViewLibrary& view, int argc, char** argv, std::chrono::steady_clock::time_point processStart)
{
    return view.runWindowedApp(scene, argc, argv, processStart);
}

int RunScriptMode(std::unique_ptr<Scene>& scene, const ViewLibrary* view, std::istream& script, const std::string& scriptName, int argc, char** argv)
{
    ScriptRunner runner(*scene, std::cout);
    std::unique_ptr<DriverView> offscreen;
    if (view) {
        offscreen = view->makeOffscreenView(*scene, argc, argv);
        // Replaces the runner's built-in screenshot command, which only throws, so it must be set
        // before Run. The handler refers to the local view pointer and is good only within this
        // call.
        runner.SetCommand("screenshot", [&offscreen](const ScriptRunner::Arguments& words) {
            if (words.size() != 1)
                throw std::invalid_argument("screenshot takes a file name");
            if (auto problem = ScriptRunner::ScreenshotTargetProblem(words[0]); !problem.empty())
                throw std::runtime_error("screenshot failed: " + problem);
            if (!offscreen->Screenshot(words[0]))
                throw std::runtime_error("screenshot failed: the view could not draw or write " + words[0] + " (the warning above says why)");
        });
    }
    // The offscreen view is made before the start, so it is there from the scene's first frame.
    scene->Start();
    bool ok = runner.Run(script, scriptName);
    // The view may outlive the scene: its destructor touches none of it. The scene's file writer
    // finishes every write asked for as it goes.
    scene.reset();
    return ok ? 0 : 1;
}

int RunSnapshotMode(Settings settings, const AppFiles& files, const std::filesystem::path& dir)
{
    DebugLog::SetStderrFallback(false);
    SceneOptions options;
    options.settings = std::move(settings);
    options.assetsDir = files.assets;
    if (NeedsDemoContent(options))
        ServeDemoContent(options, files.demo);
    return MakeSnapshot(std::move(options), dir, std::cout, std::cerr);
}

}
