/*
 * Feeds encoded images to a few threads through one list, charging each decode's estimated pixel
 * bytes to a shared budget while it runs. Decode estimates and queues; a worker takes the front
 * job, decodes it without the lock, returns the bytes and completes the ticket with the callback.
 * One mutex guards the list, byte counts, stop flag and threads.
 */
#include "platform/backends/image_decoding/image_decode_pool.h"

#include <algorithm>
#include <utility>

namespace orvane {

namespace {
constexpr int MAX_DEFAULT_WORKERS = 4;
}

int ImageDecodePool::DefaultWorkerCount()
{
    // hardware_concurrency may return 0 when the count is unknown; the clamp turns that into 1,
    // and 16 into 4.
    const int cores = int(std::thread::hardware_concurrency());
    return std::clamp(cores, 1, MAX_DEFAULT_WORKERS);
}

ImageDecodePool::ImageDecodePool(MainThreadQueue& queue, int workerCount, ImageDecodeLimits limits)
    : _Queue(queue)
    , _Limits(limits)
    , _WorkerCount(std::max(workerCount, 1))
{
}

ImageDecodePool::~ImageDecodePool()
{
    std::deque<Job> dropped;
    std::vector<std::thread> workers;
    {
        std::lock_guard lock(_Mutex);
        _Stopping = true;
        dropped.swap(_Jobs);
        workers.swap(_Workers);
    }
    _JobAdded.notify_all();
    // The mutex must be free here: a worker finishing a decode locks it again before it can see
    // _Stopping.
    for (auto& worker : workers)
        worker.join();
    // The dropped jobs' tickets end here, so the clock stops waiting for them.
}

void ImageDecodePool::Decode(std::string bytes, ImageSize place, Completion onDone)
{
    // Read from the header here, outside the lock: a few microseconds.
    const auto cost = DecodeMemoryBytes(bytes, place);
    Job job { std::move(bytes), place, cost, std::move(onDone), _Queue.StartWork() };
    {
        std::lock_guard lock(_Mutex);
        if (_Stopping)
            return;
        _Jobs.push_back(std::move(job));
        // The workers start with the first image: a gallery never opened costs no thread.
        if (_Workers.empty()) {
            _Workers.reserve(std::size_t(_WorkerCount));
            for (int i = 0; i < _WorkerCount; ++i)
                _Workers.emplace_back([this] { _RunWorker(); });
        }
    }
    _JobAdded.notify_one();
}

std::uint64_t ImageDecodePool::PeakBytesInFlight() const
{
    std::lock_guard lock(_Mutex);
    return _PeakBytesInFlight;
}

bool ImageDecodePool::_FrontFits() const
{
    // Only the front is tested, which keeps the starting order. With 100 MiB of 128 in flight, a
    // 40 MiB front waits, and so does a 10 MiB job behind it. With nothing charged, any cost is
    // admitted; otherwise a picture above the budget would wait forever.
    return !_Jobs.empty() && (_BytesInFlight == 0 || _BytesInFlight + _Jobs.front().cost <= _Limits.maxBytesInFlight);
}

void ImageDecodePool::_RunWorker()
{
    for (;;) {
        Job job;
        {
            std::unique_lock lock(_Mutex);
            _JobAdded.wait(lock, [this] { return _Stopping || _FrontFits(); });
            if (_Stopping)
                return;
            job = std::move(_Jobs.front());
            _Jobs.pop_front();
            _BytesInFlight += job.cost;
            _PeakBytesInFlight = std::max(_PeakBytesInFlight, _BytesInFlight);
        }
        auto result = DecodeImage(job.bytes, _Limits, job.place);
        job.bytes = {};
        {
            std::lock_guard lock(_Mutex);
            _BytesInFlight -= job.cost;
        }
        // A job that waited for room may start now.
        _JobAdded.notify_all();
        job.ticket.Complete(
            [onDone = std::move(job.onDone), result = std::move(result)]() mutable { onDone(std::move(result)); });
    }
}

}
