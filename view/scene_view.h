#pragma once

// The view on a whole scene: the windowed app and the driver's offscreen view. The view itself
// (qt_view.h) knows the tree, the device and the input router, not the scene.

#include "view/qt_view.h"
#include "view/view_library.h"

#include <chrono>
#include <filesystem>
#include <memory>

namespace orvane {

class Scene;

// A view on Qt's offscreen platform for the driver's screenshots: makes the QGuiApplication when
// none exists, attaches to the scene, renders only when asked.
class OffscreenView final : public DriverView {
public:
    OffscreenView(Scene& scene, int argc, char** argv, QtViewOptions options = {});
    ~OffscreenView() override;
    bool Screenshot(const std::filesystem::path& file) override;
    void RenderNow();
    QtView& View() { return *_View; }

private:
    struct Application;
    std::unique_ptr<Application> _Application;
    std::unique_ptr<QtView> _View;
};

// The normal windowed run: makes the QGuiApplication and the window, drives the scene's frame loop
// on the real clock at the device's target frame rate and returns the application's exit code.
// Call it after Scene::Create; it calls nothing of the scene's start-up itself unless
// `startScene` is true (then it runs Scene::Start once the window exists).
// `processStart` is when main began: the first-frame log line counts from there. With the
// environment variable ORVANE_MEASURE_STARTUP set, the first frame that shows the Home state is
// logged too, with the peak memory; set to "exit", the app then quits.
int RunWindowedApp(Scene& scene, int argc, char** argv, bool startScene = true,
    std::chrono::steady_clock::time_point processStart = std::chrono::steady_clock::now());

}
