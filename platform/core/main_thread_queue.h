#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace orvane {

class MainThreadQueue;

// Outside work in flight (an HTTP request, a decode, a cache write): while a ticket lives, the
// virtual clock holds before each frame so that the work's result lands on the same frame every
// run. Complete() posts the result first and only then releases the ticket.
class WorkTicket {
public:
    WorkTicket() = default;
    explicit WorkTicket(MainThreadQueue& queue);
    WorkTicket(const WorkTicket&) = delete;
    WorkTicket& operator=(const WorkTicket&) = delete;
    WorkTicket(WorkTicket&& other) noexcept;
    WorkTicket& operator=(WorkTicket&& other) noexcept;
    ~WorkTicket();

    // Hands `result` to the main thread and ends the work. Safe from any thread.
    void Complete(std::function<void()> result);
    // Ends the work with nothing to hand back.
    void Release();

private:
    MainThreadQueue* _Queue = nullptr;
};

// Work for the main thread, posted from any thread and run by the frame loop each frame.
class MainThreadQueue {
public:
    void Post(std::function<void()> work);

    // Runs what was posted before the call; work posted while draining waits for the next drain.
    // Returns the number of items run.
    std::size_t Drain();

    bool HasWork() const;
    // Called after each Post, on the posting thread, so that a host that sleeps while nothing
    // moves wakes up. Set it empty before what it calls is gone; a call in progress finishes first.
    void SetOnPosted(std::function<void()> wake);

    WorkTicket StartWork() { return WorkTicket(*this); }
    int WorkInFlight() const { return _InFlight.load(); }

    // Blocks until no work is in flight or `limit` has passed; true when none is in flight.
    bool WaitForIdle(std::chrono::milliseconds limit);
    // Blocks until work waits to be drained or `limit` has passed; true when some waits.
    bool WaitForWork(std::chrono::milliseconds limit);

private:
    friend class WorkTicket;
    void _BeginWork();
    void _EndWork();

    mutable std::mutex _Mutex;
    std::condition_variable _Changed;
    std::deque<std::function<void()>> _Work;
    std::mutex _WakeMutex;
    std::function<void()> _OnPosted;
    std::atomic<int> _InFlight { 0 };
};

}
