/*
 * Runs curl's multi handle on one thread and feeds it through a locked list. Send wraps a request
 * in a CurlTransfer with a fresh work ticket and puts it in _Incoming; _Run takes the list over,
 * starts what is in it, lets curl work and completes what has finished. Transfers under way sit in
 * a vector local to _Run and need no lock; _Mutex covers _Incoming and _Stopping. Results leave
 * through the ticket, so a caller's completion does not run on the network thread.
 */
#include "platform/backends/curl/curl_http_client.h"

#include "platform/backends/curl/ca_bundle.h"
#include "platform/backends/curl/curl_transfer.h"

#include <curl/curl.h>

#include <algorithm>
#include <new>

namespace orvane {

namespace {

// curl_global_init is not safe to race with other curl calls; the first client does it once.
void InitialiseCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

CURLM* Multi(void* multi) { return static_cast<CURLM*>(multi); }

constexpr int POLL_LIMIT_MS = 1000;

}

// The comma expression runs curl's global setup while _Options is built, ahead of the bundle, the
// multi handle and the thread.
CurlHttpClient::CurlHttpClient(MainThreadQueue& queue, CurlHttpOptions options)
    : _Queue(queue)
    , _Options((InitialiseCurlOnce(), std::move(options)))
    , _CaBundle(CaBundle::Build(_Options))
    , _Alive(std::make_shared<std::atomic<bool>>(true))
{
    _Multi = curl_multi_init();
    if (!_Multi)
        throw std::bad_alloc();
    // Started last, because _Run uses the multi handle and the members set up above.
    _Thread = std::thread([this] { _Run(); });
}

CurlHttpClient::~CurlHttpClient()
{
    // Cleared before the join, so a completion drained from now on is skipped, even one the thread
    // posts while it winds down.
    _Alive->store(false);
    {
        std::lock_guard lock(_Mutex);
        _Stopping = true;
    }
    curl_multi_wakeup(Multi(_Multi));
    _Thread.join();
    curl_multi_cleanup(Multi(_Multi));
}

void CurlHttpClient::Send(HttpRequest request, Completion onDone)
{
    auto transfer = std::make_unique<CurlTransfer>(std::move(request), std::move(onDone), _Queue.StartWork());
    if (!_NetworkEnabled.load()) {
        // Posted, not called: the caller sees the answer on a later drain, as with a real request.
        transfer->Complete(CurlTransfer::NetworkFailure(HttpFailure::NetworkOff, NETWORK_OFF_ERROR), _Alive);
        return;
    }
    {
        std::lock_guard lock(_Mutex);
        _Incoming.push_back(std::move(transfer));
    }
    curl_multi_wakeup(Multi(_Multi));
}

void CurlHttpClient::SetNetworkEnabled(bool enabled)
{
    // Setting the state it already has wakes nothing. A real change wakes the loop, which fails
    // the active transfers on its own thread.
    if (_NetworkEnabled.exchange(enabled) == enabled)
        return;
    curl_multi_wakeup(Multi(_Multi));
}

void CurlHttpClient::_Run()
{
    // Parsing the bundle takes milliseconds: here it is off the caller's start-up, and every
    // transfer, started on this thread, finds it ready.
    _CaStore = CaStore::Shared(_CaBundle);
    std::vector<std::unique_ptr<CurlTransfer>> active;
    for (;;) {
        std::vector<std::unique_ptr<CurlTransfer>> incoming;
        {
            std::lock_guard lock(_Mutex);
            if (_Stopping)
                break;
            // Takes the whole batch in one swap, so the lock is not held while transfers are
            // prepared.
            incoming.swap(_Incoming);
        }
        const bool networkOn = _NetworkEnabled.load();
        if (!networkOn)
            _FailAll(active, HttpFailure::NetworkOff, NETWORK_OFF_ERROR);
        for (auto& transfer : incoming) {
            if (networkOn)
                _Start(std::move(transfer), active);
            else
                transfer->Complete(CurlTransfer::NetworkFailure(HttpFailure::NetworkOff, NETWORK_OFF_ERROR), _Alive);
        }
        int running = 0;
        curl_multi_perform(Multi(_Multi), &running);
        _CollectFinished(active);
        // Sleeps until a socket needs attention, curl_multi_wakeup is called or a second has
        // passed. A wakeup that comes before the poll makes it return at once, so a request queued
        // during this round does not wait.
        curl_multi_poll(Multi(_Multi), nullptr, 0, POLL_LIMIT_MS, nullptr);
    }
    // Cancelled: the transfers go without a completion; their destructors release the tickets.
    for (auto& transfer : active)
        curl_multi_remove_handle(Multi(_Multi), transfer->Handle());
    active.clear();
    std::lock_guard lock(_Mutex);
    _Incoming.clear();
}

void CurlHttpClient::_Start(std::unique_ptr<CurlTransfer> transfer, std::vector<std::unique_ptr<CurlTransfer>>& active)
{
    std::string error;
    if (!transfer->Prepare(_Options, _CaStore.get(), error)) {
        transfer->Complete(CurlTransfer::NetworkFailure(HttpFailure::NoAnswer, std::move(error)), _Alive);
        return;
    }
    const CURLMcode added = curl_multi_add_handle(Multi(_Multi), transfer->Handle());
    if (added != CURLM_OK) {
        transfer->Complete(CurlTransfer::NetworkFailure(HttpFailure::NoAnswer, curl_multi_strerror(added)), _Alive);
        return;
    }
    active.push_back(std::move(transfer));
}

void CurlHttpClient::_FailAll(std::vector<std::unique_ptr<CurlTransfer>>& active, HttpFailure failure, const std::string& error)
{
    for (auto& transfer : active) {
        curl_multi_remove_handle(Multi(_Multi), transfer->Handle());
        transfer->Complete(CurlTransfer::NetworkFailure(failure, error), _Alive);
    }
    active.clear();
}

void CurlHttpClient::_CollectFinished(std::vector<std::unique_ptr<CurlTransfer>>& active)
{
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(Multi(_Multi), &left)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        CURL* easy = message->easy_handle;
        // Copied before the handle is removed, since removal invalidates the message.
        const CURLcode result = message->data.result;
        auto found = std::find_if(active.begin(), active.end(), [&](const auto& transfer) { return transfer->Handle() == easy; });
        curl_multi_remove_handle(Multi(_Multi), easy);
        if (found == active.end())
            continue;
        // Moved out before the erase, so the transfer lives until Complete has taken what the
        // posted step needs.
        std::unique_ptr<CurlTransfer> transfer = std::move(*found);
        active.erase(found);
        transfer->Complete(transfer->Finish(result), _Alive);
    }
}

}
