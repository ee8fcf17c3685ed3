/*
 * Fills a constant table with captureless lambdas, which convert to plain function pointers, and
 * hands out its address through one C function, so callers get the Qt classes as base-class
 * pointers.
 */
#include "view/view_library.h"

#include "view/qt_browser.h"
#include "view/qt_clipboard.h"
#include "view/qt_log_bridge.h"
#include "view/scene_view.h"

namespace orvane {

namespace {

constexpr ViewLibrary ENTRY_POINTS {
    .routeQtMessagesToLog = [] { RouteQtMessagesToLog(); },
    .makeBrowser = [](MainThreadQueue& queue) -> std::unique_ptr<Browser> { return std::make_unique<QtBrowser>(queue); },
    .makeClipboard = []() -> std::unique_ptr<Clipboard> { return std::make_unique<QtClipboard>(); },
    .runWindowedApp = [](Scene& scene, int argc, char** argv, std::chrono::steady_clock::time_point processStart) {
        return RunWindowedApp(scene, argc, argv, true, processStart);
    },
    .makeOffscreenView = [](Scene& scene, int argc, char** argv) -> std::unique_ptr<DriverView> {
        return std::make_unique<OffscreenView>(scene, argc, argv);
    },
};

}

}

// C linkage leaves the name unmangled, so it can be looked up by its text at run time; default
// visibility exports it even when other symbols are hidden.
extern "C" __attribute__((visibility("default"))) const orvane::ViewLibrary* orvane_view_library() { return &orvane::ENTRY_POINTS; }
