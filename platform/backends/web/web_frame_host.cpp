#include "platform/backends/web/web_frame_host.h"

#include "platform/core/frame_loop.h"

#include <emscripten/eventloop.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

namespace orvane {

namespace {
// A frame after a long stall (a tab in the background) counts as this long, so nothing jumps.
constexpr double MAX_FRAME_SECONDS = 0.1;
// The page's host: animation frames belong to the page, so there is one.
WebFrameHost* pageHost = nullptr;
}

WebFrameHost::WebFrameHost(FrameLoop& loop, std::function<void()> afterFrame)
    : _Loop(loop)
    , _AfterFrame(std::move(afterFrame))
{
    pageHost = this;
    // Single-threaded: a post comes from a callback of the page, which then needs a frame.
    _Loop.Queue().SetOnPosted([this] { Wake(); });
    Wake();
}

WebFrameHost::~WebFrameHost()
{
    _Loop.Queue().SetOnPosted(nullptr);
    if (_Timeout)
        emscripten_clear_timeout(_Timeout);
    if (pageHost == this)
        pageHost = nullptr;
}

void WebFrameHost::Wake()
{
    if (_FrameAsked)
        return;
    if (_Timeout) {
        emscripten_clear_timeout(_Timeout);
        _Timeout = 0;
    }
    if (_SleptAt >= 0) {
        _Loop.SkipIdleTime((emscripten_performance_now() - _SleptAt) / 1000.0);
        _SleptAt = -1;
        _LastFrame = -1;
    }
    _FrameAsked = true;
    emscripten_request_animation_frame(&WebFrameHost::_OnAnimationFrame, this);
}

int WebFrameHost::_OnAnimationFrame(double milliseconds, void* host)
{
    static_cast<WebFrameHost*>(host)->_Frame(milliseconds);
    return 0; // the host asks for each frame itself
}

void WebFrameHost::_OnTimeout(void* host)
{
    auto* self = static_cast<WebFrameHost*>(host);
    self->_Timeout = 0;
    self->Wake();
}

void WebFrameHost::_Frame(double milliseconds)
{
    _FrameAsked = false;
    const double seconds = _LastFrame < 0 ? FrameLoop::FRAME_SECONDS : (milliseconds - _LastFrame) / 1000.0;
    _LastFrame = milliseconds;
    _Loop.RunFrame(std::clamp(seconds, 0.0, MAX_FRAME_SECONDS));
    if (_AfterFrame)
        _AfterFrame();
    _SleepUntilWork();
}

void WebFrameHost::_SleepUntilWork()
{
    if (_FrameAsked)
        return;
    const double idle = _Loop.SecondsUntilWork();
    if (idle <= FrameLoop::FRAME_SECONDS) {
        Wake();
        return;
    }
    _SleptAt = emscripten_performance_now();
    if (std::isfinite(idle))
        _Timeout = emscripten_set_timeout(&WebFrameHost::_OnTimeout, std::min(idle * 1000.0, 3'600'000.0), this);
}

void RequestWebFrame()
{
    if (pageHost)
        pageHost->Wake();
}

}
