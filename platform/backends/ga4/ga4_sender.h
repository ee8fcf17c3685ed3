#pragma once

#include "platform/backends/ga4/ga4_queue_file.h"
#include "platform/core/frame_loop.h"
#include "platform/kinds/http.h"

#include <chrono>
#include <deque>
#include <memory>
#include <string>

namespace orvane {

class FileWriter;
class MainThreadQueue;

// How the sender reaches the endpoint and how patiently it retries.
struct Ga4SenderOptions {
    // The collect address with the credentials: it holds the secret and is never logged.
    std::string collectUrl;
    // The address without credentials, for the log.
    std::string endpointForLog;
    std::string appInstanceId;
    std::chrono::milliseconds firstRetryDelay { 1000 };
    std::chrono::milliseconds maxRetryDelay { 5 * 60 * 1000 };
    std::chrono::milliseconds connectTimeout { 10000 };
    std::chrono::milliseconds requestTimeout { 30000 };
    // How long destruction lets the sender deliver what is queued (a request in flight included)
    // before it is cut off.
    std::chrono::milliseconds shutdownGrace { 2000 };
    std::size_t maxQueuedEvents = 1000;
};

// What the sender works with: the app's HTTP client (so that its network switch and time-outs
// hold for analytics too), the frame loop's timers for the retry delays, the main-thread queue it
// drains while it delivers at a quit, and the ordered writer that keeps the queue file.
struct Ga4SenderPlatform {
    HttpClient& http;
    FrameLoop& loop;
    MainThreadQueue& queue;
    FileWriter& files;
};

// Posts queued events to the collect endpoint, at most 25 per request, oldest first, one request
// at a time. Every event is in the queue file before it is sent and leaves the file right after
// the endpoint acknowledged it (2xx) or refused it for good (4xx other than 401, 403, 408, 429).
// Network errors and the other statuses keep the events and retry with a growing delay.
// Everything runs on the main thread.
//
// Delivery is exactly once except in one window: a process that dies after a 2xx and before the
// file notes their delivery sends that request's events again on its next start. The endpoint
// offers no event id to drop a repeat with, so the window is kept as short as one small write.
class Ga4Sender {
public:
    // `queued`: events of earlier runs, sent before any new one once Start is called. May be made
    // on another thread (the dependency check's); every other call is the main thread's.
    Ga4Sender(Ga4SenderPlatform platform, Ga4SenderOptions options, Ga4QueueFile file, std::deque<std::string> queued);
    // Sends what is queued, once and without waiting out a retry delay, and waits for the answer;
    // all within about shutdownGrace. Unsent events stay in the file.
    ~Ga4Sender();
    Ga4Sender(const Ga4Sender&) = delete;
    Ga4Sender& operator=(const Ga4Sender&) = delete;

    // Starts sending the events of earlier runs.
    void Start();
    // One event's JSON text; returns at once.
    void Add(std::string event);

private:
    enum class Delivery { Delivered, Refused, Failed };

    void _SendNext();
    void _OnAnswer(std::size_t count, const HttpResponse& response);
    void _RetryLater();

    const Ga4SenderPlatform _Platform;
    const Ga4SenderOptions _Options;
    Ga4QueueFile _File;
    // The queue-is-full warning was given and the queue has not had room since.
    bool _FullReported = false;
    std::deque<std::string> _Pending;
    bool _InFlight = false;
    bool _Failing = false;
    bool _Stopping = false;
    std::chrono::milliseconds _RetryDelay;
    FrameLoop::TimerId _Retry = 0;
    // Answers and timers that come after the sender is gone find it dead.
    std::shared_ptr<bool> _Alive = std::make_shared<bool>(true);
};

}
