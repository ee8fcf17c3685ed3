// orvane: the app. Without a mode it opens its window; --headless runs a driver script on the
// virtual clock without any view, --offscreen runs it with the view on Qt's offscreen platform.

#include "driver/demo_content.h"
#include "driver/script_runner.h"
#include "content/file_utility.h"
#include "driver/stamped_log.h"
#include "platform/frame_loop.h"
#include "platform/log.h"
#include "scene/scene.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#ifdef ORVANE_WITH_VIEW
#include "view/qt_browser.h"
#include "view/qt_view.h"
#endif

namespace {

enum class Mode { Window, Headless, Offscreen };

struct Arguments {
    Mode mode = Mode::Window;
    std::string script;
    orvane::SceneOptions options;
};

int Usage(const std::string& error)
{
    std::fprintf(stderr, "orvane: %s\n", error.c_str());
    std::fprintf(stderr, "usage: orvane [--headless|--offscreen] [--script FILE] [--data-dir DIR] [--config FILE] [--set key=value]...\n");
    return 2;
}

std::filesystem::path DefaultAssetsDir()
{
    if (const char* dir = std::getenv("ORVANE_ASSETS_DIR"))
        return dir;
    return std::filesystem::path(ORVANE_SOURCE_DIR) / "assets";
}

}

int main(int argc, char** argv)
{
    [[maybe_unused]] auto processStart = std::chrono::steady_clock::now();
    Arguments args;
    args.options.settings.ApplyEnvironment();
    args.options.assetsDir = DefaultAssetsDir();
    std::filesystem::path demoDir = std::filesystem::path(ORVANE_SOURCE_DIR) / "demo";
    if (const char* dir = std::getenv("ORVANE_DEMO_DIR"))
        demoDir = dir;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : std::string(); };
        if (arg == "--headless") {
            args.mode = Mode::Headless;
        } else if (arg == "--offscreen") {
            args.mode = Mode::Offscreen;
        } else if (arg == "--script") {
            args.script = value();
        } else if (arg == "--data-dir") {
            args.options.dataDir = value();
        } else if (arg == "--config") {
            if (auto error = args.options.settings.ApplyFile(value()))
                return Usage(*error);
        } else if (arg == "--set") {
            if (auto error = args.options.settings.SetFromAssignment(value()))
                return Usage(*error);
        } else {
            return Usage("unknown argument " + arg);
        }
    }
    if (args.mode != Mode::Window && args.script.empty())
        return Usage("--headless and --offscreen need --script FILE");
#ifndef ORVANE_WITH_VIEW
    if (args.mode != Mode::Headless)
        return Usage("this build has no view; use --headless --script FILE");
#endif

    std::unique_ptr<orvane::Scene> scene;
    std::unique_ptr<orvane::StampedLog> log;
    if (args.mode != Mode::Window) {
        orvane::DebugLog::SetStderrFallback(false);
        // The scene is made below; the clock reads it once it exists.
        log = std::make_unique<orvane::StampedLog>([&scene] { return scene ? scene->Loop().Time() : 0.0; });
    }
#ifdef ORVANE_WITH_VIEW
    // Only the window opens pages; driver runs keep the logging browser and never leave the app.
    if (args.mode == Mode::Window)
        args.options.makeBrowser = [] { return std::make_unique<orvane::QtBrowser>(); };
#endif
    if (orvane::NeedsDemoContent(args.options))
        orvane::ServeDemoContent(args.options, demoDir);
    scene = orvane::Scene::Create(std::move(args.options));

#ifdef ORVANE_WITH_VIEW
    if (args.mode == Mode::Window)
        return orvane::RunWindowedApp(*scene, argc, argv, true, processStart);
#endif

    std::ifstream script(args.script);
    if (!script) {
        std::fprintf(stderr, "orvane: cannot read the script %s\n", args.script.c_str());
        return 2;
    }
    orvane::ScriptRunner runner(*scene, std::cout);
#ifdef ORVANE_WITH_VIEW
    std::unique_ptr<orvane::OffscreenView> view;
    if (args.mode == Mode::Offscreen) {
        view = std::make_unique<orvane::OffscreenView>(*scene, argc, argv);
        runner.SetCommand("screenshot", [&](const orvane::ScriptRunner::Arguments& words) {
            if (words.size() != 1 || !view->Screenshot(words[0]))
                std::cout << "driver: screenshot failed\n";
        });
    }
#endif
    scene->Start();
    bool ok = runner.Run(script);
    scene.reset();
    orvane::FileUtility::WaitForPendingWrites();
    return ok ? 0 : 1;
}
