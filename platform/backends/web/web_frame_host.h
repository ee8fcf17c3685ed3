#pragma once

#include <functional>

namespace orvane {

class FrameLoop;

// Drives the frame loop on the page's animation frames, on the real clock. Asleep while nothing
// moves: no animation frame is asked for until work is posted, a timer comes due (a timeout wakes
// it) or input arrives (RequestWebFrame). One per page.
class WebFrameHost {
public:
    // `afterFrame` runs after each frame of the loop (the view's update).
    WebFrameHost(FrameLoop& loop, std::function<void()> afterFrame);
    ~WebFrameHost();
    WebFrameHost(const WebFrameHost&) = delete;
    WebFrameHost& operator=(const WebFrameHost&) = delete;

    // Asks for the next animation frame unless one is asked for already.
    void Wake();

private:
    static int _OnAnimationFrame(double milliseconds, void* host);
    static void _OnTimeout(void* host);
    void _Frame(double milliseconds);
    void _SleepUntilWork();

    FrameLoop& _Loop;
    std::function<void()> _AfterFrame;
    bool _FrameAsked = false;
    long _Timeout = 0;
    double _LastFrame = -1;
    // While asleep: when the sleep began, so that the loop's clock skips the idle time.
    double _SleptAt = -1;
};

// Wakes the page's frame host, if there is one: input that the core has not seen yet (a touch the
// view handed to the input router) needs a frame.
void RequestWebFrame();

}
