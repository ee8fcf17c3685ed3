#pragma once

// The Qt Quick view as the orvane program sees it. The view is a library the program opens at run
// time, only when it draws (a window, or the driver's offscreen view): a headless run, or one
// that only prints its usage, never loads Qt. The library hands out one table of entry points;
// this header is free of Qt.

#include "platform/kinds/browser.h"
#include "platform/kinds/clipboard.h"

#include <chrono>
#include <filesystem>
#include <memory>

namespace orvane {

class MainThreadQueue;
class Scene;

// The driver's offscreen view: draws the scene for the script's `screenshot` command.
class DriverView {
public:
    virtual ~DriverView() = default;
    // Draws the scene now and writes it as a PNG; false (with a warning logged) when it cannot.
    virtual bool Screenshot(const std::filesystem::path& file) = 0;
};

struct ViewLibrary {
    // Qt's own messages go to the app's log.
    void (*routeQtMessagesToLog)();
    // The window's browser and clipboard, for the scene's options.
    std::unique_ptr<Browser> (*makeBrowser)(MainThreadQueue& queue);
    std::unique_ptr<Clipboard> (*makeClipboard)();
    // The windowed app on a made scene, started once the window exists; returns the exit code.
    // `processStart` is when main began (the first-frame log line counts from there).
    int (*runWindowedApp)(Scene& scene, int argc, char** argv, std::chrono::steady_clock::time_point processStart);
    // The offscreen view of a driver run (made before the scene starts).
    std::unique_ptr<DriverView> (*makeOffscreenView)(Scene& scene, int argc, char** argv);
};

}

// The one symbol the library exports for the program.
extern "C" const orvane::ViewLibrary* orvane_view_library();
