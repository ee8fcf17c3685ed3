/*
 * Drives the content load through its phases, with _Load as the one way into an attempt. The
 * content controller's events report the outcome: success ends the cycle, while failure arms a
 * retry timer and a repeating connectivity probe. The timer, RetryNow or a regained connection
 * then leads back to _Load, which cancels both timers.
 */
#include "app/content_load_retry.h"

#include "content/connection_utility.h"
#include "content/content_controller.h"
#include "platform/core/log.h"

#include <algorithm>

namespace orvane {

ContentLoadRetry::ContentLoadRetry(FrameLoop& loop, ContentController& content, ConnectionUtility& connection)
    : _Loop(loop)
    , _Content(content)
    , _Connection(connection)
    , _Failed(content.OnConnectionFailure, [this] { _OnLoadFailed(); })
    , _Loaded(content.OnContentLoaded, [this] { _OnContentLoaded(); })
    , _ConnectionChanged(connection.OnConnectionChange, [this](bool isConnected) { _OnConnectionChange(isConnected); })
{
}

ContentLoadRetry::~ContentLoadRetry() { _CancelTimers(); }

void ContentLoadRetry::Begin()
{
    if (_Phase == Phase::Idle)
        _Load();
}

void ContentLoadRetry::RetryNow()
{
    if (_Phase != Phase::Waiting)
        return;
    DebugLog::Info("Loading the content again");
    _Load();
}

void ContentLoadRetry::_Load()
{
    _CancelTimers();
    // Set before LoadManifest, since _OnLoadFailed ignores a failure that arrives in another
    // phase.
    _Phase = Phase::Loading;
    _Content.LoadManifest();
}

void ContentLoadRetry::_OnLoadFailed()
{
    if (_Phase != Phase::Loading)
        return;
    _Phase = Phase::Waiting;
    // A refused token stays refused until someone changes the setting: no quick retries.
    if (_Content.AccessRefused())
        _NextWait = LONGEST_WAIT_SECONDS;
    DebugLog::Info("The content could not be loaded; trying again in " + std::to_string(static_cast<int>(_NextWait)) + " s");
    _RetryTimer = _Loop.Delay(_NextWait, [this] {
        _RetryTimer = 0;
        _Load();
    });
    // Doubled after the timer is armed, so the current wait is unaffected: successive failures
    // wait 2, 4, 8, 16, 32 and then 60 s, as 64 is capped.
    _NextWait = std::min(_NextWait * 2, LONGEST_WAIT_SECONDS);
    // The probe is what notices the network coming back between two retries.
    double interval = std::max<double>(_Connection.DetectionInterval, FIRST_WAIT_SECONDS);
    _ProbeTimer = _Loop.Repeat(interval, interval, [this] { _Connection.CheckConnection(); });
}

void ContentLoadRetry::_OnContentLoaded()
{
    _CancelTimers();
    _Phase = Phase::Loaded;
}

void ContentLoadRetry::_OnConnectionChange(bool isConnected)
{
    if (!isConnected || _Phase != Phase::Waiting)
        return;
    DebugLog::Info("The connection is back; loading the content again");
    _Load();
}

void ContentLoadRetry::_CancelTimers()
{
    for (auto* timer : { &_RetryTimer, &_ProbeTimer }) {
        // An id of 0 means that no timer is set.
        if (*timer)
            _Loop.Cancel(*timer);
        *timer = 0;
    }
}

}
