#pragma once

#include "platform/kinds/media_player.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

struct mpv_handle;
struct mpv_render_context;

namespace orvane {

struct MpvLibrary;

// Draws mpv's video into memory frames on a render thread of its own, through the software render
// API, and hands each finished frame over for the view; the main thread only swaps a pointer.
//
// mpv asks for a render through its update callback; the render thread then renders without waiting
// for the frame's display time (a render that waited would hold up the caller for a frame). mpv
// forbids other libmpv calls on this thread, so the video size comes in from the event thread.
class MpvFrameRenderer {
public:
    // Frames larger than this are scaled down, keeping their shape: software conversion of bigger
    // pictures costs more than a core.
    static constexpr int MAX_WIDTH = 1920;
    static constexpr int MAX_HEIGHT = 1080;

    enum class FrameChange {
        // A new picture of the media.
        Picture,
        // The shown picture drawn again (a new size, or mpv's redraw at a seek's start).
        Redrawn,
        Cleared,
    };

    // `onFrameChanged` is called on the render thread (or the thread that clears) after each
    // change of the current frame. Returns null, after logging, when mpv refuses the context; it
    // must be created before the first media is loaded.
    static std::unique_ptr<MpvFrameRenderer> Create(const MpvLibrary& mpv, mpv_handle* handle, std::function<void(FrameChange)> onFrameChanged);
    ~MpvFrameRenderer();
    MpvFrameRenderer(const MpvFrameRenderer&) = delete;
    MpvFrameRenderer& operator=(const MpvFrameRenderer&) = delete;

    // The video's display size as mpv reports it (0 while none). From the event thread.
    void SetVideoSize(int width, int height);
    // mpv has started playlist entry `entry`. From the event thread.
    void OnEntryStarted(std::int64_t entry);
    // Publishes an empty frame and drops every frame of entries up to `throughEntry`, including
    // one being rendered now, so that no picture of a stopped media shows up after the clear.
    void Clear(std::int64_t throughEntry);

    std::shared_ptr<const VideoFrame> CurrentFrame() const;
    // A serial no frame of any renderer of the process had before: a player that starts mpv again
    // hands out frames that never look like one the view has drawn.
    static std::uint64_t NextSerial();

private:
    MpvFrameRenderer(const MpvLibrary& mpv, mpv_render_context* context, std::function<void(FrameChange)> onFrameChanged);
    static void _OnUpdate(void* self);
    void _Run();
    void _Render(int width, int height, std::uint64_t clearCount, FrameChange change);
    bool _NextIsRedraw();
    void _Skip();
    std::shared_ptr<VideoFrame> _AcquireFrame(int width, int height);
    bool _AcceptsFrames() const { return _StartedEntry > _BlockedThrough; }

    const MpvLibrary& _Mpv;
    mpv_render_context* _Context;
    std::function<void(FrameChange)> _OnFrameChanged;

    mutable std::mutex _Mutex;
    std::condition_variable _Wake;
    bool _UpdatePending = false;
    bool _RedrawPending = false;
    bool _Quit = false;
    int _VideoWidth = 0;
    int _VideoHeight = 0;
    std::int64_t _StartedEntry = 0;
    std::int64_t _BlockedThrough = 0;
    std::uint64_t _ClearCount = 0;
    std::shared_ptr<const VideoFrame> _Current;

    // Render thread only: frames to reuse once nobody else holds them.
    std::vector<std::shared_ptr<VideoFrame>> _Pool;
    bool _SkippedPicture = false;
    std::thread _Thread;
};

}
