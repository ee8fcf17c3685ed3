/*
 * One worker thread takes jobs from a mutex-guarded deque in arrival order, runs each with the
 * lock released and passes its resulting step to the main thread through the ticket taken when the
 * job was queued.
 */
#include "platform/backends/image_loading/image_cache_worker.h"

#include <utility>

namespace orvane {

ImageCacheWorker::ImageCacheWorker(MainThreadQueue& queue)
    : _Queue(queue)
    , _Thread([this] { _Run(); })
{
}

ImageCacheWorker::~ImageCacheWorker()
{
    {
        std::lock_guard lock(_Mutex);
        _Stopping = true;
    }
    _JobAdded.notify_one();
    _Thread.join();
}

void ImageCacheWorker::Run(Work work)
{
    {
        std::lock_guard lock(_Mutex);
        _Jobs.push_back(Job { std::move(work), _Queue.StartWork() });
    }
    _JobAdded.notify_one();
}

void ImageCacheWorker::_Run()
{
    for (;;) {
        Job job;
        {
            std::unique_lock lock(_Mutex);
            _JobAdded.wait(lock, [this] { return _Stopping || !_Jobs.empty(); });
            // Waking with no jobs means stopping is set, so the thread ends only after the waiting
            // jobs ran.
            if (_Jobs.empty())
                return;
            job = std::move(_Jobs.front());
            _Jobs.pop_front();
        }
        std::function<void()> then = job.work();
        if (then)
            job.ticket.Complete(std::move(then));
        else
            job.ticket.Release();
    }
}

}
