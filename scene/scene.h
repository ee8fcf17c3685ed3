#pragma once

#include "platform/settings.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace orvane {

class Browser;
class Device;
class FrameLoop;
class HttpClient;
class MainThreadQueue;
class Tweener;
class UiTree;
struct Services;

// Which clock the media players' pictures follow.
enum class VideoClock {
    // The frame loop's: on the virtual clock (driver runs, tests) each frame shows the picture of
    // its time, and the clock waits for it.
    FrameLoop,
    // mpv's own, in real time (the window).
    Own,
};

struct SceneOptions {
    Settings settings = Settings::Defaults();
    // Where the cache files live; the platform's application data folder when empty.
    std::filesystem::path dataDir;
    // The app's bundled files (the concert video, the view's images).
    std::filesystem::path assetsDir;
    // Start the demo content service in-process when no content service is configured.
    bool demoWhenUnconfigured = true;
    // The demo space it serves.
    std::filesystem::path demoDir;
    // Makes the in-app browser; empty: the logging browser (headless runs, the driver, tests),
    // which never opens a page.
    std::function<std::unique_ptr<Browser>()> makeBrowser;
    VideoClock videoClock = VideoClock::FrameLoop;
};

// The composition root: creates every component once, sets every scene reference, and starts the
// app. Nothing else knows all the components.
class Scene {
public:
    static std::unique_ptr<Scene> Create(SceneOptions options);
    ~Scene();

    // Runs the start-up: the components' creation hooks, then the app component's first activation.
    void Start();

    Services& Platform();
    FrameLoop& Loop();
    UiTree& Ui();
    Device& DeviceServices();
    HttpClient& Http();
    const Settings& AppSettings() const;

    // State of the application state machine, for the driver's "dump app".
    std::string AppStateJson() const;

    struct Parts;
    Parts& Components() { return *_Parts; }

private:
    explicit Scene(std::unique_ptr<Parts> parts);
    std::unique_ptr<Parts> _Parts;
};

}
