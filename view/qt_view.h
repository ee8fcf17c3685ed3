#pragma once

#include <chrono>

// The Qt Quick view of the UI tree: draws the facades, feeds input back into them. This header is
// Qt-free so that the driver and the tests can hold a view without Qt's headers.

#include "platform/core/window_placement.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

namespace orvane {

class Device;
class Element;
class ImageLibrary;
class InputRouter;
class MediaPlayer;
class UiTree;

struct QtViewOptions {
    // Where bundled pictures live: ImageView::Source() names a file in <assetsDir>/images/.
    // Empty: the app's assets folder (AppFiles).
    std::filesystem::path assetsDir;
    // The window's size in pixels before the device's orientation is applied.
    int windowWidth = 540;
    int windowHeight = 960;
    // Where the window was left the last time; none: the first size, placed by the window manager.
    std::optional<WindowPlacement> placement;
    // Pictures already being decoded (QtView::PrefetchPictures); when null the view makes its own.
    std::shared_ptr<ImageLibrary> images;
    // The desktop window's full screen (view/full_screen.h): the video takes the whole screen. Off,
    // the landscape screen is the window turned (the driver's offscreen view, tests).
    bool fullScreenVideo = false;
};

// A window's size in logical pixels.
struct WindowSize {
    int width = 0;
    int height = 0;
    bool operator==(const WindowSize&) const = default;
};

// `wanted` made as large as fits into `area`, keeping its shape, and never larger than wanted.
WindowSize FitWindowSize(WindowSize wanted, WindowSize area);
// The room a window may take of the screen's `available` area once the window manager's frame (title
// bar and borders, `frame` the sum of both sides' margins) is around it. Before the window is shown
// its frame is not known: a usual title bar and borders are left free instead.
WindowSize RoomForFrame(WindowSize available, WindowSize frame);
// The smallest window: the phone layout at a third of its first size, still readable and tappable.
constexpr WindowSize MINIMUM_WINDOW_SIZE { 180, 320 };

// What a view did, for tests and the driver's diagnostics.
struct QtViewStatistics {
    std::uint64_t syncs = 0;          // times the Qt items were brought up to the tree
    std::uint64_t skippedSyncs = 0;   // times a sync found the tree's revision unchanged
    std::uint64_t itemsCreated = 0;   // Qt items made for elements
    std::uint64_t videoFrames = 0;    // video pictures handed to the items
    std::uint64_t lastSyncMicroseconds = 0; // how long the last full sync took
    std::uint64_t elementsMirrored = 0; // elements with Qt items now (those near the screen)
    std::uint64_t elementsSynced = 0;   // elements the last sync read, those that changed
};

// A Qt Quick window mirroring one UiTree. Needs a QGuiApplication (OffscreenView and
// RunWindowedApp make one). Lifetime: the view never touches the tree or the device after either
// is gone as long as no call is made on the view after that; its destructor touches neither, so it
// may outlive the scene.
class QtView {
public:
    explicit QtView(QtViewOptions options = {});
    // Starts decoding the tree's bundled pictures on worker threads, so that they are ready by the
    // first sync of a view made with these options. Needs no Qt application yet: call it first.
    static void PrefetchPictures(const UiTree& tree, QtViewOptions& options);
    ~QtView();
    QtView(const QtView&) = delete;
    QtView& operator=(const QtView&) = delete;

    // Mirrors `tree`; `device` (may be null) receives the screen size, and its settings
    // (orientation, screen sleep) shape the window. The window's input goes to `router`, which
    // must outlive the view's use; when null the view makes its own. Attach once.
    void Attach(UiTree& tree, Device* device, InputRouter* router = nullptr);

    // Draws `player`'s pictures in `element` (the video surface). The player must outlive the
    // view's use: no Sync after it is gone.
    void AttachVideo(const Element& element, MediaPlayer& player);

    // Brings the Qt items up to the tree when its revision moved, and the video surfaces up to
    // their players' pictures; cheap when neither changed.
    void Sync();
    // Sync, then render one frame at once (for screenshots on the virtual clock).
    void RenderNow();
    // RenderNow, then writes the window's pixels as PNG. False (with a log line) when it failed.
    bool Screenshot(const std::filesystem::path& file);

    // Shows the window on screen (windowed runs), first fitting its size, in both orientations, to
    // the screen's available area; offscreen views stay hidden but still render.
    void Show();
    // Does ahead what the first showing of later screens would do: compiles the remaining parts
    // and loads the labels' font. For idle time after the first frame.
    void WarmUp();

    // Called after a screen reader's request (a press, a link, a value) reached the tree: input that
    // comes without a window event. Empty to stop.
    void SetOnAccessibleInput(std::function<void()> onInput);

    const QtViewStatistics& Statistics() const;

    // The Qt side, for the app host and tests (a QQuickWindow*); opaque here to keep Qt out.
    void* Window() const;

    struct Impl;
    Impl& Internals() { return *_Impl; }

private:
    void _OnWindowResized();
    std::unique_ptr<Impl> _Impl;
};

}
