#pragma once

#include "platform/core/event.h"
#include "platform/core/frame_loop.h"

namespace orvane {

class ConnectionUtility;
class ContentController;

// Keeps the first content load from ending in a dead end. A load that found neither the service nor
// a usable cache is tried again: when the user dismisses the no-connection screen, when the
// connectivity probe turns from no connection to connected, and by itself after a wait that doubles
// from 2 s up to 60 s (at once 60 s when the service refused the access token). One load runs at a
// time; once the content is in, nothing more happens.
class ContentLoadRetry {
public:
    static constexpr double FIRST_WAIT_SECONDS = 2;
    static constexpr double LONGEST_WAIT_SECONDS = 60;

    ContentLoadRetry(FrameLoop& loop, ContentController& content, ConnectionUtility& connection);
    ~ContentLoadRetry();
    ContentLoadRetry(const ContentLoadRetry&) = delete;
    ContentLoadRetry& operator=(const ContentLoadRetry&) = delete;

    // Starts the first load.
    void Begin();
    // Tries again at once, unless a load is under way or the content is already in.
    void RetryNow();

    // The wait before the next retry by itself, once the load under way has failed.
    double NextWait() const { return _NextWait; }

private:
    enum class Phase { Idle, Loading, Waiting, Loaded };

    void _Load();
    void _OnLoadFailed();
    void _OnContentLoaded();
    void _OnConnectionChange(bool isConnected);
    void _CancelTimers();

    FrameLoop& _Loop;
    ContentController& _Content;
    ConnectionUtility& _Connection;
    Phase _Phase = Phase::Idle;
    double _NextWait = FIRST_WAIT_SECONDS;
    FrameLoop::TimerId _RetryTimer = 0;
    FrameLoop::TimerId _ProbeTimer = 0;
    Subscription<> _Failed;
    Subscription<> _Loaded;
    Subscription<bool> _ConnectionChanged;
};

}
