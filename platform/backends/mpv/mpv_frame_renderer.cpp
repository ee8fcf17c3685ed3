#include "platform/backends/mpv/mpv_frame_renderer.h"

#include "platform/core/log.h"
#include "platform/backends/mpv/mpv_library.h"


#include <algorithm>
#include <atomic>
#include <string>
#include <utility>

namespace orvane {

namespace {

// mpv fills the fourth byte of "bgr0" with garbage; the renderer sets it to 255 afterwards, which
// is cheaper than asking mpv for an alpha format it does not promise to keep.
constexpr char PIXEL_FORMAT[] = "bgr0";
constexpr std::size_t POOL_SIZE = 3;

void MakeOpaque(VideoFrame& frame)
{
    auto* row = frame.MutablePixels();
    for (int y = 0; y < frame.Height(); ++y, row += frame.Stride()) {
        for (int x = 0; x < frame.Width(); ++x)
            row[x * 4 + 3] = 0xff;
    }
}

// The largest size of the video's shape that fits the render limit.
std::pair<int, int> FitToLimit(int width, int height)
{
    if (width <= MpvFrameRenderer::MAX_WIDTH && height <= MpvFrameRenderer::MAX_HEIGHT)
        return { width, height };
    double scale = std::min(static_cast<double>(MpvFrameRenderer::MAX_WIDTH) / width,
        static_cast<double>(MpvFrameRenderer::MAX_HEIGHT) / height);
    return { std::max(1, static_cast<int>(width * scale)), std::max(1, static_cast<int>(height * scale)) };
}

}

std::unique_ptr<MpvFrameRenderer> MpvFrameRenderer::Create(const MpvLibrary& mpv, mpv_handle* handle, std::function<void(FrameChange)> onFrameChanged)
{
    mpv_render_param params[] = {
        { MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_SW) },
        { MPV_RENDER_PARAM_INVALID, nullptr },
    };
    mpv_render_context* context = nullptr;
    int result = mpv.RenderContextCreate(&context, handle, params);
    if (result < 0) {
        DebugLog::Error(std::string("MediaPlayer: mpv refused the software renderer: ") + mpv.ErrorString(result));
        return nullptr;
    }
    return std::unique_ptr<MpvFrameRenderer>(new MpvFrameRenderer(mpv, context, std::move(onFrameChanged)));
}

MpvFrameRenderer::MpvFrameRenderer(const MpvLibrary& mpv, mpv_render_context* context, std::function<void(FrameChange)> onFrameChanged)
    : _Mpv(mpv)
    , _Context(context)
    , _OnFrameChanged(std::move(onFrameChanged))
    , _Current(std::make_shared<const VideoFrame>())
{
    // mpv allows one mpv_render_* call at a time, so the callback is set before the thread runs
    // and unset after it ended.
    _Mpv.RenderContextSetUpdateCallback(_Context, &MpvFrameRenderer::_OnUpdate, this);
    _Thread = std::thread([this] { _Run(); });
}

MpvFrameRenderer::~MpvFrameRenderer()
{
    {
        std::lock_guard lock(_Mutex);
        _Quit = true;
    }
    _Wake.notify_all();
    _Thread.join();
    // mpv calls the update callback under its own lock, so once it is unset no call is under way.
    _Mpv.RenderContextSetUpdateCallback(_Context, nullptr, nullptr);
    _Mpv.RenderContextFree(_Context);
}

void MpvFrameRenderer::_OnUpdate(void* self)
{
    // Called by mpv on its own threads; libmpv calls are forbidden here, so only wake the renderer.
    auto* renderer = static_cast<MpvFrameRenderer*>(self);
    {
        std::lock_guard lock(renderer->_Mutex);
        renderer->_UpdatePending = true;
    }
    renderer->_Wake.notify_one();
}

void MpvFrameRenderer::SetVideoSize(int width, int height)
{
    {
        std::lock_guard lock(_Mutex);
        if (_VideoWidth == width && _VideoHeight == height)
            return;
        _VideoWidth = width;
        _VideoHeight = height;
        // The frame mpv last offered may have been skipped for want of a size: draw it again.
        _RedrawPending = true;
    }
    _Wake.notify_one();
}

void MpvFrameRenderer::OnEntryStarted(std::int64_t entry)
{
    std::lock_guard lock(_Mutex);
    _StartedEntry = std::max(_StartedEntry, entry);
}

void MpvFrameRenderer::Clear(std::int64_t throughEntry)
{
    {
        std::lock_guard lock(_Mutex);
        _BlockedThrough = std::max(_BlockedThrough, throughEntry);
        ++_ClearCount;
        if (_Current->IsEmpty())
            return;
        _Current = std::make_shared<const VideoFrame>(0, 0, NextSerial());
    }
    _OnFrameChanged(FrameChange::Cleared);
}

std::uint64_t MpvFrameRenderer::NextSerial()
{
    static std::atomic<std::uint64_t> last { 0 };
    return ++last;
}

std::shared_ptr<const VideoFrame> MpvFrameRenderer::CurrentFrame() const
{
    std::lock_guard lock(_Mutex);
    return _Current;
}

void MpvFrameRenderer::_Run()
{
    for (;;) {
        bool update = false;
        bool redraw = false;
        bool accepts = false;
        int width = 0;
        int height = 0;
        std::uint64_t clearCount = 0;
        {
            std::unique_lock lock(_Mutex);
            _Wake.wait(lock, [this] { return _Quit || _UpdatePending || _RedrawPending; });
            if (_Quit)
                return;
            update = std::exchange(_UpdatePending, false);
            redraw = std::exchange(_RedrawPending, false);
            accepts = _AcceptsFrames();
            width = _VideoWidth;
            height = _VideoHeight;
            clearCount = _ClearCount;
        }
        bool newFrame = update && (_Mpv.RenderContextUpdate(_Context) & MPV_RENDER_UPDATE_FRAME) != 0;
        if (!newFrame && !redraw)
            continue;
        if (accepts && width > 0 && height > 0) {
            // A picture skipped for want of a size is still to come when its redraw is drawn.
            bool picture = (newFrame && !_NextIsRedraw()) || std::exchange(_SkippedPicture, false);
            _Render(width, height, clearCount, picture ? FrameChange::Picture : FrameChange::Redrawn);
        } else if (newFrame) {
            _SkippedPicture = accepts;
            _Skip();
        }
    }
}

bool MpvFrameRenderer::_NextIsRedraw()
{
    // mpv draws the shown picture again after a seek begins; that is not the seek's picture.
    mpv_render_frame_info info {};
    return _Mpv.RenderContextGetInfo(_Context, { MPV_RENDER_PARAM_NEXT_FRAME_INFO, &info }) >= 0
        && (info.flags & MPV_RENDER_FRAME_INFO_REDRAW) != 0;
}

void MpvFrameRenderer::_Render(int videoWidth, int videoHeight, std::uint64_t clearCount, FrameChange change)
{
    auto [width, height] = FitToLimit(videoWidth, videoHeight);
    auto frame = _AcquireFrame(width, height);
    int size[2] = { width, height };
    std::size_t stride = static_cast<std::size_t>(frame->Stride());
    int block = 0;
    mpv_render_param params[] = {
        { MPV_RENDER_PARAM_SW_SIZE, size },
        { MPV_RENDER_PARAM_SW_FORMAT, const_cast<char*>(PIXEL_FORMAT) },
        { MPV_RENDER_PARAM_SW_STRIDE, &stride },
        { MPV_RENDER_PARAM_SW_POINTER, frame->MutablePixels() },
        { MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &block },
        { MPV_RENDER_PARAM_INVALID, nullptr },
    };
    int result = _Mpv.RenderContextRender(_Context, params);
    if (result < 0) {
        static std::atomic<bool> logged { false };
        if (!logged.exchange(true))
            DebugLog::Warning(std::string("MediaPlayer: mpv could not render a frame: ") + _Mpv.ErrorString(result));
        return;
    }
    MakeOpaque(*frame);
    {
        std::lock_guard lock(_Mutex);
        // A clear while this frame was drawn wins: the frame belongs to the media it cleared.
        if (_ClearCount != clearCount || !_AcceptsFrames())
            return;
        frame->SetSerial(NextSerial());
        _Current = std::move(frame);
    }
    _OnFrameChanged(change);
}

void MpvFrameRenderer::_Skip()
{
    // mpv's video output waits until each offered frame is rendered; skipping keeps it going.
    int skip = 1;
    int block = 0;
    mpv_render_param params[] = {
        { MPV_RENDER_PARAM_SKIP_RENDERING, &skip },
        { MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &block },
        { MPV_RENDER_PARAM_INVALID, nullptr },
    };
    _Mpv.RenderContextRender(_Context, params);
}

std::shared_ptr<VideoFrame> MpvFrameRenderer::_AcquireFrame(int width, int height)
{
    // A pooled frame held by nobody else (not current, not in a view's hands) can be drawn over;
    // nobody can take a new hold of it, since only the current frame is handed out.
    auto isFree = [](const std::shared_ptr<VideoFrame>& frame) { return frame.use_count() == 1; };
    for (auto& frame : _Pool) {
        if (isFree(frame) && frame->Width() == width && frame->Height() == height) {
            // Pairs with the release of the last other holder, so its reads end before our writes.
            std::atomic_thread_fence(std::memory_order_acquire);
            return frame;
        }
    }
    auto fresh = std::make_shared<VideoFrame>(width, height, 0);
    if (_Pool.size() < POOL_SIZE) {
        _Pool.push_back(fresh);
        return fresh;
    }
    auto stale = std::find_if(_Pool.begin(), _Pool.end(), isFree);
    if (stale != _Pool.end())
        *stale = fresh;
    return fresh;
}

}
