#include "platform/backends/ga4/ga4_sender.h"

#include "platform/backends/ga4/ga4_event.h"
#include "platform/core/log.h"

#include <curl/curl.h>

#include <algorithm>
#include <utility>

namespace orvane {

namespace {

constexpr std::size_t LOGGED_BODY_LENGTH = 200;

size_t KeepBody(char* data, size_t size, size_t count, void* target)
{
    auto& body = *static_cast<std::string*>(target);
    const size_t bytes = size * count;
    // Only the start of an error body is ever shown; the rest is read and dropped.
    if (body.size() < LOGGED_BODY_LENGTH)
        body.append(data, std::min(bytes, LOGGED_BODY_LENGTH - body.size()));
    return bytes;
}

// Statuses that say "not now" or "not with these credentials": the events wait for a later try.
bool IsWorthRetrying(long status)
{
    return status == 401 || status == 403 || status == 408 || status == 429 || status < 400 || status >= 500;
}

std::chrono::steady_clock::rep SteadyNow() { return std::chrono::steady_clock::now().time_since_epoch().count(); }

}

Ga4Sender::Ga4Sender(Ga4SenderOptions options, Ga4QueueFile file, std::deque<std::string> queued)
    : _Options(std::move(options))
    , _File(std::move(file))
    , _Pending(std::move(queued))
{
    _Thread = std::thread([this] { _Run(); });
}

Ga4Sender::~Ga4Sender()
{
    _StopDeadline.store(SteadyNow() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(_Options.shutdownGrace).count());
    _Stopping.store(true);
    {
        std::lock_guard lock(_Mutex);
        _Stop = true;
    }
    _Wake.notify_all();
    _Thread.join();
}

void Ga4Sender::Add(std::string event)
{
    {
        std::lock_guard lock(_Mutex);
        _Inbox.push_back(std::move(event));
    }
    _Wake.notify_all();
}

void Ga4Sender::_TakeNewEvents(std::unique_lock<std::mutex>& lock)
{
    std::vector<std::string> arrived;
    arrived.swap(_Inbox);
    lock.unlock();
    for (std::string& event : arrived)
        _Pending.push_back(std::move(event));
    if (_Pending.size() > _Options.maxQueuedEvents) {
        const std::size_t dropped = _Pending.size() - _Options.maxQueuedEvents;
        _Pending.erase(_Pending.begin(), _Pending.begin() + static_cast<std::ptrdiff_t>(dropped));
        // Said once while it stays full: in a long outage every new event drops one.
        if (!std::exchange(_FullReported, true))
            DebugLog::Warning("Analytics: the queue is full (" + std::to_string(_Options.maxQueuedEvents)
                + " events); the oldest are dropped until the endpoint takes events again");
    }
    _File.Save(_Pending);
    lock.lock();
}

void Ga4Sender::_Run()
{
    using Clock = std::chrono::steady_clock;
    auto retryDelay = _Options.firstRetryDelay;
    auto nextAttempt = Clock::now();
    bool failing = false;
    // Once stopping, a failed request ends the flush: the events wait for the next start.
    bool flushFailed = false;
    std::unique_lock lock(_Mutex);
    while (true) {
        if (!_Inbox.empty()) {
            _TakeNewEvents(lock);
            continue;
        }
        if (_Stop && (_Pending.empty() || flushFailed || _CutOff()))
            break;
        const auto woken = [this] { return _Stop || !_Inbox.empty(); };
        if (!_Stop && _Pending.empty()) {
            _Wake.wait(lock, woken);
            continue;
        }
        if (!_Stop && Clock::now() < nextAttempt) {
            _Wake.wait_until(lock, nextAttempt, woken);
            continue;
        }
        lock.unlock();
        const std::size_t count = std::min(_Pending.size(), Ga4Event::MAX_EVENTS_PER_REQUEST);
        const auto last = _Pending.begin() + static_cast<std::ptrdiff_t>(count);
        std::string detail;
        const Delivery delivery = _Post(Ga4Event::Body(_Options.appInstanceId, _Pending.begin(), last), detail);
        if (delivery == Delivery::Failed) {
            if (!failing && !_Stopping.load())
                DebugLog::Warning("Analytics: " + _Options.endpointForLog + " cannot take events now (" + detail + "); "
                    + std::to_string(_Pending.size()) + " events are kept and sent later");
            failing = true;
            flushFailed = _Stopping.load();
            nextAttempt = Clock::now() + retryDelay;
            retryDelay = std::min(retryDelay * 2, _Options.maxRetryDelay);
        } else {
            if (delivery == Delivery::Refused)
                DebugLog::Warning("Analytics: " + _Options.endpointForLog + " refused " + std::to_string(count)
                    + " events (" + detail + "); they are dropped");
            else if (failing)
                DebugLog::Info("Analytics: " + _Options.endpointForLog + " takes events again");
            failing = false;
            retryDelay = _Options.firstRetryDelay;
            nextAttempt = Clock::now();
            // Right after the answer, so that a restart does not send these events again.
            _Pending.erase(_Pending.begin(), _Pending.begin() + static_cast<std::ptrdiff_t>(count));
            _FullReported = false;
            _File.Save(_Pending);
        }
        lock.lock();
    }
}

bool Ga4Sender::_CutOff() const { return _Stopping.load() && SteadyNow() >= _StopDeadline.load(); }

int Ga4Sender::_OnProgress(void* self, long long, long long, long long, long long)
{
    return static_cast<Ga4Sender*>(self)->_CutOff() ? 1 : 0;
}

Ga4Sender::Delivery Ga4Sender::_Post(const std::string& body, std::string& detail)
{
    CURL* easy = curl_easy_init();
    if (!easy) {
        detail = "curl could not start a request";
        return Delivery::Failed;
    }
    std::string answer;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
    headers = curl_slist_append(headers, "Expect:");
    curl_easy_setopt(easy, CURLOPT_URL, _Options.collectUrl.c_str());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // The credentials are in the address: a redirect would hand them to wherever it points.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (_Options.caStore)
        _Options.caStore->UseFor(easy);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "Orvane/1.0");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(_Options.connectTimeout.count()));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(_Options.requestTimeout.count()));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &KeepBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &answer);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Ga4Sender::_OnProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);

    const CURLcode result = curl_easy_perform(easy);
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    curl_slist_free_all(headers);
    curl_easy_cleanup(easy);

    if (result != CURLE_OK) {
        detail = errorBuffer[0] != '\0' ? std::string(errorBuffer) : std::string(curl_easy_strerror(result));
        return Delivery::Failed;
    }
    if (status >= 200 && status < 300)
        return Delivery::Delivered;
    detail = "HTTP " + std::to_string(status);
    if (!answer.empty())
        detail += ": " + answer;
    return IsWorthRetrying(status) ? Delivery::Failed : Delivery::Refused;
}

}
