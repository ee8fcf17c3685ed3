#pragma once

// The server's task queue: a thread for each connection being served, made when a connection
// finds every thread busy, up to a bound. A service that starts with the app costs one thread at
// first, not the bound's worth, and still serves as many parallel clients as the bound allows.

#include <httplib.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace orvane {

class GrowingThreadPool final : public httplib::TaskQueue {
public:
    explicit GrowingThreadPool(std::size_t maxThreads);
    ~GrowingThreadPool() override;
    GrowingThreadPool(const GrowingThreadPool&) = delete;
    GrowingThreadPool& operator=(const GrowingThreadPool&) = delete;

    void enqueue(std::function<void()> task) override;
    // Runs what is queued, then joins every thread.
    void shutdown() override;

    std::size_t Threads() const;

private:
    void _Work();

    const std::size_t _MaxThreads;
    mutable std::mutex _Mutex;
    std::condition_variable _Wake;
    std::deque<std::function<void()>> _Tasks;
    std::vector<std::thread> _Threads;
    std::size_t _Idle = 0;
    bool _Stopping = false;
};

}
