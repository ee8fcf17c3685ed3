#pragma once

#include "platform/core/main_thread_queue.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace orvane {

// Runs the disk cache's reads and writes off the main thread, one at a time and in the order they
// were handed in, so that a store is on disk before a later lookup of the same address. Reading and
// checking a photograph's hash takes milliseconds, which a 60 Hz frame cannot spare three times over.
class ImageCacheWorker {
public:
    // `work` runs on the worker; the step it returns runs on the main thread (none: nothing to hand back).
    using Work = std::function<std::function<void()>()>;

    explicit ImageCacheWorker(MainThreadQueue& queue);
    // Runs the waiting jobs first: a store that was handed in is written, not lost. The steps of
    // lookups still go to the queue, where they find their batch gone.
    ~ImageCacheWorker();
    ImageCacheWorker(const ImageCacheWorker&) = delete;
    ImageCacheWorker& operator=(const ImageCacheWorker&) = delete;

    void Run(Work work);

private:
    struct Job {
        Work work;
        WorkTicket ticket;
    };

    void _Run();

    MainThreadQueue& _Queue;
    std::mutex _Mutex;
    std::condition_variable _JobAdded;
    std::deque<Job> _Jobs;
    bool _Stopping = false;
    std::thread _Thread;
};

}
