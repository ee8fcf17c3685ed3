/*
 * Carries closures from any thread to the one that calls Drain, and counts outside work so that a
 * waiter can block until it has ended. One mutex guards the queued closures and serves both waits;
 * a second guards the wake callback alone. A ticket raises the count when made from a queue and
 * lowers it once, on release, completion or destruction.
 */
#include "platform/core/main_thread_queue.h"

#include <utility>

namespace orvane {

WorkTicket::WorkTicket(MainThreadQueue& queue)
    : _Queue(&queue)
{
    _Queue->_BeginWork();
}

// Emptying the source keeps its destructor from ending the same work twice; the count stays as it
// was.
WorkTicket::WorkTicket(WorkTicket&& other) noexcept
    : _Queue(std::exchange(other._Queue, nullptr))
{
}

WorkTicket& WorkTicket::operator=(WorkTicket&& other) noexcept
{
    if (this != &other) {
        // Work this ticket already held must end here, or the count would never return to zero.
        Release();
        _Queue = std::exchange(other._Queue, nullptr);
    }
    return *this;
}

WorkTicket::~WorkTicket() { Release(); }

void WorkTicket::Complete(std::function<void()> result)
{
    if (!_Queue)
        return;
    // Queued before the count falls, so a thread that sees no work in flight finds the result
    // already waiting.
    _Queue->Post(std::move(result));
    Release();
}

void WorkTicket::Release()
{
    if (auto* queue = std::exchange(_Queue, nullptr))
        queue->_EndWork();
}

void MainThreadQueue::Post(std::function<void()> work)
{
    {
        std::lock_guard lock(_Mutex);
        _Work.push_back(std::move(work));
    }
    _Changed.notify_all();
    // The callback runs under this lock, so it must not call Post or SetOnPosted on the same
    // queue; HasWork takes the other mutex and is fine.
    std::lock_guard wakeLock(_WakeMutex);
    if (_OnPosted)
        _OnPosted();
}

bool MainThreadQueue::HasWork() const
{
    std::lock_guard lock(_Mutex);
    return !_Work.empty();
}

void MainThreadQueue::SetOnPosted(std::function<void()> wake)
{
    std::lock_guard lock(_WakeMutex);
    _OnPosted = std::move(wake);
}

std::size_t MainThreadQueue::Drain()
{
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard lock(_Mutex);
        // Taking the whole batch lets each closure run without the lock, so it may itself call
        // Post.
        batch.swap(_Work);
    }
    for (auto& work : batch)
        work();
    return batch.size();
}

bool MainThreadQueue::WaitForIdle(std::chrono::milliseconds limit)
{
    std::unique_lock lock(_Mutex);
    return _Changed.wait_for(lock, limit, [&] { return _InFlight.load() == 0; });
}

bool MainThreadQueue::WaitForWork(std::chrono::milliseconds limit)
{
    std::unique_lock lock(_Mutex);
    return _Changed.wait_for(lock, limit, [&] { return !_Work.empty(); });
}

void MainThreadQueue::_BeginWork() { _InFlight.fetch_add(1); }

void MainThreadQueue::_EndWork()
{
    {
        // The count is atomic, yet it falls under the mutex: otherwise a waiter could read 1, miss
        // the notification and then sleep until its limit.
        std::lock_guard lock(_Mutex);
        _InFlight.fetch_sub(1);
    }
    _Changed.notify_all();
}

}
