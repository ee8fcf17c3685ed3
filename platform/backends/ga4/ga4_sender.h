#pragma once

#include "platform/backends/curl/ca_store.h"
#include "platform/backends/ga4/ga4_queue_file.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace orvane {

// How the sender reaches the endpoint and how patiently it retries.
struct Ga4SenderOptions {
    // The collect address with the credentials: it holds the secret and is never logged.
    std::string collectUrl;
    // The address without credentials, for the log.
    std::string endpointForLog;
    std::string appInstanceId;
    // The certificates to trust in place of curl's default store (null: the default store).
    std::shared_ptr<const CaStore> caStore;
    std::chrono::milliseconds firstRetryDelay { 1000 };
    std::chrono::milliseconds maxRetryDelay { 5 * 60 * 1000 };
    std::chrono::milliseconds connectTimeout { 10000 };
    std::chrono::milliseconds requestTimeout { 30000 };
    // How long destruction lets the sender deliver what is queued (a request in flight included)
    // before it is cut off.
    std::chrono::milliseconds shutdownGrace { 2000 };
    std::size_t maxQueuedEvents = 1000;
};

// Posts queued events to the collect endpoint from a thread of its own, at most 25 per request,
// oldest first. Every event is in the queue file before it is sent and leaves the file right
// after the endpoint acknowledged it (2xx) or refused it for good (4xx other than 401, 403, 408, 429).
// Network errors and the other statuses keep the events and retry with a growing delay.
//
// Delivery is exactly once except in one window: a process that dies after a 2xx and before the
// file is replaced sends that request's events again on its next start. The endpoint offers no
// event id to drop a repeat with, so the window is kept as short as one file rename.
class Ga4Sender {
public:
    // `queued`: events of earlier runs, sent before any new one.
    Ga4Sender(Ga4SenderOptions options, Ga4QueueFile file, std::deque<std::string> queued);
    // Sends what is queued, once and without waiting out a retry delay, then stops the thread; all
    // within about shutdownGrace. Unsent events stay in the file.
    ~Ga4Sender();
    Ga4Sender(const Ga4Sender&) = delete;
    Ga4Sender& operator=(const Ga4Sender&) = delete;

    // One event's JSON text; returns at once, from any thread.
    void Add(std::string event);

private:
    enum class Delivery { Delivered, Refused, Failed };

    void _Run();
    // Moves new events into _Pending, bounds the queue and saves it; with _Mutex held by `lock`.
    void _TakeNewEvents(std::unique_lock<std::mutex>& lock);
    Delivery _Post(const std::string& body, std::string& detail);
    static int _OnProgress(void* self, long long, long long, long long, long long);
    bool _CutOff() const;

    const Ga4SenderOptions _Options;
    const Ga4QueueFile _File;

    std::mutex _Mutex;
    std::condition_variable _Wake;
    std::vector<std::string> _Inbox;
    bool _Stop = false;
    // The queue-is-full warning was given and the queue has not had room since (sender thread only).
    bool _FullReported = false;
    std::atomic<bool> _Stopping { false };
    std::atomic<std::chrono::steady_clock::rep> _StopDeadline { 0 };

    // Owned by the sender thread.
    std::deque<std::string> _Pending;
    std::thread _Thread;
};

}
