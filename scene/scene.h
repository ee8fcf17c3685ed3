#pragma once

#include "platform/core/settings.h"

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
class ContentController;
class ContentModel;
class Device;
class Element;
class FileUtility;
class FrameLoop;
class GalleryModule;
class HttpClient;
class ImgeLoadScreen;
class InputRouter;
class MainThreadQueue;
class MediaPlayer;
class SwipePager;
class SystemVolume;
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

// A surface of the scene that draws a media player's pictures.
struct VideoSurface {
    const Element* element;
    MediaPlayer* player;
};

// An element whose sideways drags move a swipe pager's pages.
struct PagerArea {
    Element* area;
    SwipePager* pager;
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
    InputRouter& Input();
    HttpClient& Http();
    // The data folder and the writer that keeps its writes in order.
    FileUtility& Files();
    // The folder of what is kept of the last run (the window's place).
    std::filesystem::path StateFolder() const;
    const Settings& AppSettings() const;

    // State of the application state machine, for the driver's "dump app".
    std::string AppStateJson() const;
    // True once the Home state is the current state.
    bool AtHome() const;
    // The current state's name ("HomeState", "AboutState", "ConcertExperienceState"); empty before
    // the first state is entered.
    std::string CurrentStateName() const;
    // True while one state hands over to the next.
    bool Transitioning() const;
    // The content controller: its loads and events, for the snapshot command.
    ContentController& Content();
    // What the content controller has loaded: the texts, the gallery's items, assets and textures.
    ContentModel& LoadedContent();
    // Whether the connection probe last found the content service reachable.
    bool Connected() const;
    // The system volume service the concert screen's slider follows; null where there is none.
    SystemVolume* Volume();
    // The platform's browser, which the app's pages open in (the logging one unless made otherwise).
    Browser& PlatformBrowser();
    // The platform's clipboard, which an address goes on where no browser opens it.
    Clipboard& PlatformClipboard();
    // The address the film's trailer plays from.
    const std::string& TrailerUrl() const;
    // The About section's image gallery, and the progress screen of its download.
    GalleryModule& Gallery();
    ImgeLoadScreen& GalleryProgress();
    // Loads the gallery has started: pictures it asked for that were not in memory.
    int GalleryPictureLoads() const;

    // Hooks for tests, before Start: requests of the content controller and the connection probe
    // give up after `timeout`; the Home and About states are replaced by stand-ins.
    void SetRequestTimeout(std::chrono::milliseconds timeout);
    void ReplaceStates(BaseAppState& home, BaseAppState& about);

    // What a view draws beyond the tree: each video surface with its own player, and the pagers.
    std::vector<VideoSurface> VideoSurfaces();
    std::vector<PagerArea> PagerAreas();

    // Every component, known only to the scene and its builders.
    struct Parts;

private:
    explicit Scene(std::unique_ptr<Parts> parts);
    std::unique_ptr<Parts> _Parts;
};

}
