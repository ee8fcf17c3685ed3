#pragma once

#include "platform/backends/image_decoding/image_decoder.h"
#include "platform/core/main_thread_queue.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace orvane {

// Decodes images on worker threads and hands each result to the main thread through the
// main-thread queue, so callbacks run inside MainThreadQueue::Drain like every other piece of
// outside work. Each image holds a WorkTicket from Decode until its result is posted, which lets
// the virtual clock wait for decodes in flight.
//
// Images are decoded in the order they were handed in, up to WorkerCount() at once and only while the
// pixels of the decodes in flight stay within the limits' maxBytesInFlight (DecodeMemoryBytes of each,
// from its header): six 8192 x 8192 pictures wait for each other instead of filling a gigabyte. A
// picture above the budget on its own is decoded when nothing else is. Results are posted as they
// finish, so a small image may overtake a large one.
class ImageDecodePool {
public:
    using Completion = std::function<void(ImageDecodeResult)>;

    // min(4, hardware threads), at least 1.
    static int DefaultWorkerCount();

    explicit ImageDecodePool(
        MainThreadQueue& queue, int workerCount = DefaultWorkerCount(), ImageDecodeLimits limits = {});
    // Waits for the images being decoded at that moment and drops the ones still waiting: their
    // callbacks never run. Results already posted stay in the queue; a callback that may outlive
    // its owner must hold a weak handle and check it.
    ~ImageDecodePool();
    ImageDecodePool(const ImageDecodePool&) = delete;
    ImageDecodePool& operator=(const ImageDecodePool&) = delete;

    // Safe from any thread. `onDone` runs on the main thread, exactly once unless the pool is
    // destroyed first. With a `place` the texture comes at the place's size (see DecodeImage).
    void Decode(std::string bytes, Completion onDone) { Decode(std::move(bytes), {}, std::move(onDone)); }
    void Decode(std::string bytes, ImageSize place, Completion onDone);

    int WorkerCount() const { return _WorkerCount; }
    // The most pixel bytes that were ever being decoded at once, by the same reckoning.
    std::uint64_t PeakBytesInFlight() const;
    const ImageDecodeLimits& Limits() const { return _Limits; }

private:
    struct Job {
        std::string bytes;
        ImageSize place;
        std::uint64_t cost = 0;
        Completion onDone;
        WorkTicket ticket;
    };

    void _RunWorker();
    // Whether the first waiting job may start now; under the mutex.
    bool _FrontFits() const;

    MainThreadQueue& _Queue;
    const ImageDecodeLimits _Limits;
    const int _WorkerCount;
    mutable std::mutex _Mutex;
    std::condition_variable _JobAdded;
    std::deque<Job> _Jobs;
    bool _Stopping = false;
    std::uint64_t _BytesInFlight = 0;
    std::uint64_t _PeakBytesInFlight = 0;
    std::vector<std::thread> _Workers;
};

}
