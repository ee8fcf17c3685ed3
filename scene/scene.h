#pragma once

#include "platform/core/settings.h"
#include "scene/driver_hooks.h"
#include "scene/scene_inspection.h"
#include "scene/scene_surface.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace orvane {

class BaseAppState;
class Browser;
class Clipboard;
class MainThreadQueue;
class SystemVolume;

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
    // Where the image cache lives (in its ImageCache folder); empty: the data folder.
    std::filesystem::path cacheDir;
    // Where what the app keeps of its last run lives (the window's place); empty: the data folder.
    std::filesystem::path stateDir;
    // The app's bundled files (the concert video, the view's images).
    std::filesystem::path assetsDir;
    // A CA certificate (PEM) trusted besides the system's: that of a service this process serves
    // its content from.
    std::string trustedCaPem;
    // Released only after the scene has closed its connections: the service this process serves
    // its content from, so that its stop never waits on a kept-alive connection.
    std::shared_ptr<void> keepAlive;
    // Makes the in-app browser; empty: the logging browser (headless runs, the driver, tests),
    // which never opens a page.
    std::function<std::unique_ptr<Browser>(MainThreadQueue& queue)> makeBrowser;
    // Makes the clipboard; empty: the logging clipboard, which only logs and keeps the text.
    std::function<std::unique_ptr<Clipboard>()> makeClipboard;
    // Makes the system volume; empty: the volume kept in the process (the driver's program gives
    // the sound server's, see platform/backends/pulse/open_system_volume.h).
    std::function<std::unique_ptr<SystemVolume>(MainThreadQueue& queue)> makeSystemVolume;
    VideoClock videoClock = VideoClock::FrameLoop;
    // How long each request of the content controller, the gallery's pictures and the connection
    // probe may take before it counts as a network failure.
    std::chrono::milliseconds requestTimeout { 30'000 };
    // Stand-ins for the Home and About states (tests of the state machine on the built scene);
    // they must outlive the scene.
    BaseAppState* homeStandIn = nullptr;
    BaseAppState* aboutStandIn = nullptr;
};

// The composition root: creates every component once, sets every scene reference, and starts the
// app. Nothing else knows all the components: a driver reaches the app through DriverHooks, a view
// through SceneSurface, and tests look inside through Inspect().
class Scene final : public DriverHooks, public SceneSurface {
public:
    static std::unique_ptr<Scene> Create(SceneOptions options);
    ~Scene() override;

    // Runs the start-up: the components' creation hooks, then the app component's first activation.
    void Start();

    FrameLoop& Loop() override;
    UiTree& Ui() override;
    InputRouter& Input() override;
    Device& DeviceServices() override;
    const Settings& AppSettings() const override;
    ContentController& Content() override;
    void SetNetworkEnabled(bool enabled) override;
    bool SetBrowserAvailable(bool available) override;
    bool ChangeVolumeFromOutside(float volume) override;
    std::string AppStateJson() const override;
    bool AtHome() const override;
    std::vector<VideoSurface> VideoSurfaces() override;
    std::vector<PagerArea> PagerAreas() override;
    // The folder of what is kept of the last run (the window's place).
    std::filesystem::path StateFolder() const;

    SceneInspection Inspect() { return SceneInspection(*this); }

    // Every component, known only to the scene and its builders.
    struct Parts;

private:
    friend class SceneInspection;
    explicit Scene(std::unique_ptr<Parts> parts);
    std::unique_ptr<Parts> _Parts;
};

}
