#include "platform/backends/ga4/ga4_sender.h"

#include "platform/backends/ga4/ga4_event.h"
#include "platform/core/log.h"
#include "platform/core/main_thread_queue.h"

#include <algorithm>
#include <utility>

namespace orvane {

namespace {

constexpr std::size_t LOGGED_BODY_LENGTH = 200;

// Statuses that say "not now" or "not with these credentials": the events wait for a later try.
bool IsWorthRetrying(long status)
{
    // _Post has already returned for 2xx, so below 400 leaves answers such as an unfollowed 302,
    // which keeps the events; 400 or 404 drops the batch.
    return status == 401 || status == 403 || status == 408 || status == 429 || status < 400 || status >= 500;
}

}

Ga4Sender::Ga4Sender(Ga4SenderPlatform platform, Ga4SenderOptions options, Ga4QueueFile file, std::deque<std::string> queued)
    : _Platform(platform)
    , _Options(std::move(options))
    , _File(std::move(file))
    , _Pending(std::move(queued))
    , _RetryDelay(_Options.firstRetryDelay)
{
}

Ga4Sender::~Ga4Sender()
{
    _Stopping = true;
    _Platform.loop.Cancel(_Retry);
    if (!_InFlight && !_Pending.empty())
        _SendNext();
    // The answer comes through the main-thread queue: drain it until the answer came or the grace
    // is over. A request still running then is left to the client; its answer finds us gone.
    const auto end = std::chrono::steady_clock::now() + _Options.shutdownGrace;
    while (_InFlight) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left <= std::chrono::milliseconds::zero())
            break;
        if (_Platform.queue.WaitForWork(left))
            _Platform.queue.Drain();
    }
}

void Ga4Sender::Start()
{
    if (!_Pending.empty())
        _SendNext();
}

void Ga4Sender::Add(std::string event)
{
    _Pending.push_back(std::move(event));
    _File.Added(_Platform.files, _Pending);
    if (_Pending.size() > _Options.maxQueuedEvents) {
        const std::size_t dropped = _Pending.size() - _Options.maxQueuedEvents;
        _Pending.erase(_Pending.begin(), _Pending.begin() + static_cast<std::ptrdiff_t>(dropped));
        _File.Removed(_Platform.files, dropped, _Pending);
        // Said once while it stays full: in a long outage every new event drops one.
        if (!std::exchange(_FullReported, true))
            DebugLog::Warning("Analytics: the queue is full (" + std::to_string(_Options.maxQueuedEvents)
                + " events); the oldest are dropped until the endpoint takes events again");
    }
    // A failing endpoint is tried again when its retry delay is over, not at every new event.
    if (!_InFlight && !_Failing)
        _SendNext();
}

void Ga4Sender::_SendNext()
{
    const std::size_t count = std::min(_Pending.size(), Ga4Event::MAX_EVENTS_PER_REQUEST);
    HttpRequest request;
    request.method = "POST";
    request.url = _Options.collectUrl;
    request.headers = { { "Content-Type", "application/json" } };
    request.body = Ga4Event::Body(_Options.appInstanceId, _Pending.begin(), _Pending.begin() + static_cast<std::ptrdiff_t>(count));
    request.connectTimeout = _Options.connectTimeout;
    request.totalTimeout = _Options.requestTimeout;
    request.followRedirects = false;
    _InFlight = true;
    _Platform.http.Send(std::move(request), [this, alive = std::weak_ptr<bool>(_Alive), count](HttpResponse response) {
        if (alive.lock())
            _OnAnswer(count, response);
    });
}

void Ga4Sender::_OnAnswer(std::size_t count, const HttpResponse& response)
{
    _InFlight = false;
    Delivery delivery = Delivery::Delivered;
    std::string detail;
    if (response.IsNetworkError()) {
        delivery = Delivery::Failed;
        detail = response.error;
    } else if (response.status < 200 || response.status >= 300) {
        delivery = IsWorthRetrying(response.status) ? Delivery::Failed : Delivery::Refused;
        detail = "HTTP " + std::to_string(response.status);
        // Only the start of an error body is ever shown.
        if (!response.body.empty())
            detail += ": " + response.body.substr(0, LOGGED_BODY_LENGTH);
    }
    if (delivery == Delivery::Failed) {
        if (!_Failing && !_Stopping)
            DebugLog::Warning("Analytics: " + _Options.endpointForLog + " cannot take events now (" + detail + "); "
                + std::to_string(_Pending.size()) + " events are kept and sent later");
        _Failing = true;
        // At a quit one try is all: the events wait for the next start.
        if (!_Stopping)
            _RetryLater();
        return;
    }
    if (delivery == Delivery::Refused)
        DebugLog::Warning("Analytics: " + _Options.endpointForLog + " refused " + std::to_string(count) + " events (" + detail
            + "); they are dropped");
    else if (_Failing)
        DebugLog::Info("Analytics: " + _Options.endpointForLog + " takes events again");
    _Failing = false;
    _RetryDelay = _Options.firstRetryDelay;
    // Right after the answer, so that a restart does not send these events again.
    const std::size_t delivered = std::min(count, _Pending.size());
    _Pending.erase(_Pending.begin(), _Pending.begin() + static_cast<std::ptrdiff_t>(delivered));
    _FullReported = false;
    _File.Removed(_Platform.files, delivered, _Pending);
    if (!_Pending.empty())
        _SendNext();
}

void Ga4Sender::_RetryLater()
{
    const double seconds = std::chrono::duration<double>(_RetryDelay).count();
    _RetryDelay = std::min(_RetryDelay * 2, _Options.maxRetryDelay);
    _Retry = _Platform.loop.Delay(seconds, [this, alive = std::weak_ptr<bool>(_Alive)] {
        if (alive.lock() && !_InFlight && !_Pending.empty())
            _SendNext();
    });
}

}
