/*
 * Runs queued tasks on threads that are started on demand and then wait for more work. One mutex
 * guards the queue, the thread list and the idle count, which enqueue compares with the queue
 * length to decide on growth.
 */
#include "tools/content-service/growing_thread_pool.h"

#include <algorithm>

namespace orvane {

GrowingThreadPool::GrowingThreadPool(std::size_t maxThreads)
    : _MaxThreads(std::max<std::size_t>(1, maxThreads))
{
}

GrowingThreadPool::~GrowingThreadPool() { shutdown(); }

void GrowingThreadPool::enqueue(std::function<void()> task)
{
    std::lock_guard lock(_Mutex);
    if (_Stopping)
        return;
    _Tasks.push_back(std::move(task));
    // A task waiting beside every idle thread gets a thread of its own while the bound allows.
    if (_Tasks.size() > _Idle && _Threads.size() < _MaxThreads)
        _Threads.emplace_back([this] { _Work(); });
    _Wake.notify_one();
}

void GrowingThreadPool::shutdown()
{
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(_Mutex);
        _Stopping = true;
        // Taken out under the lock but joined without it, because workers need the mutex to
        // finish. A second call, as from the destructor, finds no threads to join.
        threads.swap(_Threads);
    }
    _Wake.notify_all();
    for (auto& thread : threads)
        thread.join();
}

std::size_t GrowingThreadPool::Threads() const
{
    std::lock_guard lock(_Mutex);
    return _Threads.size();
}

void GrowingThreadPool::_Work()
{
    std::unique_lock lock(_Mutex);
    for (;;) {
        ++_Idle;
        _Wake.wait(lock, [this] { return !_Tasks.empty() || _Stopping; });
        --_Idle;
        if (_Tasks.empty())
            return; // stopping, nothing left to run
        auto task = std::move(_Tasks.front());
        _Tasks.pop_front();
        // Released while the task runs, so other workers and enqueue can go on.
        lock.unlock();
        task();
        lock.lock();
    }
}

}
