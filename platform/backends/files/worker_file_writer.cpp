/*
 * Queues file work as jobs for one worker thread, which runs them one at a time in the order
 * asked. Write, Append and Remove wrap their arguments in a Work and go through Run. _Mutex guards
 * the queue and both flags, and _Changed serves the worker and Finish alike, hence notify_all.
 */
#include "platform/backends/files/worker_file_writer.h"

namespace orvane {

WorkerFileWriter::WorkerFileWriter(MainThreadQueue& queue)
    : _Queue(queue)
    , _Thread([this] { _Run(); })
{
}

WorkerFileWriter::~WorkerFileWriter()
{
    {
        std::lock_guard lock(_Mutex);
        _Stop = true;
    }
    _Changed.notify_all();
    _Thread.join();
}

void WorkerFileWriter::Write(std::string path, std::string data, unsigned mode, Done onDone)
{
    Run([path = std::move(path), data = std::move(data), mode, onDone = std::move(onDone)]() mutable {
        return Report(AtomicFile::Write(path, data, mode), std::move(onDone));
    });
}

void WorkerFileWriter::Append(std::string path, std::string data, unsigned mode, Done onDone)
{
    Run([path = std::move(path), data = std::move(data), mode, onDone = std::move(onDone)]() mutable {
        return Report(AtomicFile::Append(path, data, mode), std::move(onDone));
    });
}

void WorkerFileWriter::Remove(std::string path, Done onDone)
{
    Run([path = std::move(path), onDone = std::move(onDone)]() mutable { return Report(AtomicFile::Remove(path), std::move(onDone)); });
}

void WorkerFileWriter::Run(Work work)
{
    {
        std::lock_guard lock(_Mutex);
        // The ticket is taken on the caller's side, so the work counts as pending before the
        // worker sees it.
        _Jobs.push_back({ std::move(work), _Queue.StartWork() });
    }
    _Changed.notify_all();
}

void WorkerFileWriter::Finish()
{
    std::unique_lock lock(_Mutex);
    // An empty queue is not enough, as the last job may still be running.
    _Changed.wait(lock, [this] { return _Jobs.empty() && !_Busy; });
}

void WorkerFileWriter::_Run()
{
    std::unique_lock lock(_Mutex);
    for (;;) {
        _Changed.wait(lock, [this] { return _Stop || !_Jobs.empty(); });
        // Reached with an empty queue only when stopping, so jobs left at destruction still run.
        if (_Jobs.empty())
            return;
        Job job = std::move(_Jobs.front());
        _Jobs.pop_front();
        _Busy = true;
        // Unlocked during the work, so callers can queue more meanwhile.
        lock.unlock();
        std::function<void()> step = job.work();
        if (step)
            job.ticket.Complete(std::move(step));
        else
            job.ticket.Release();
        // The work's captures go before the writer counts it done: Finish promises that nothing
        // asked so far still holds what its owner is about to free.
        job = {};
        lock.lock();
        _Busy = false;
        _Changed.notify_all();
    }
}

}
