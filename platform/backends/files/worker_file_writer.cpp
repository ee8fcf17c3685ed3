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
    _Ask({ Kind::Write, std::move(path), std::move(data), mode, std::move(onDone), _Queue.StartWork() });
}

void WorkerFileWriter::Append(std::string path, std::string data, unsigned mode, Done onDone)
{
    _Ask({ Kind::Append, std::move(path), std::move(data), mode, std::move(onDone), _Queue.StartWork() });
}

void WorkerFileWriter::Remove(std::string path, Done onDone)
{
    _Ask({ Kind::Remove, std::move(path), {}, 0, std::move(onDone), _Queue.StartWork() });
}

void WorkerFileWriter::_Ask(Job job)
{
    {
        std::lock_guard lock(_Mutex);
        _Jobs.push_back(std::move(job));
    }
    _Changed.notify_all();
}

void WorkerFileWriter::Finish()
{
    std::unique_lock lock(_Mutex);
    _Changed.wait(lock, [this] { return _Jobs.empty() && !_Busy; });
}

void WorkerFileWriter::_Run()
{
    std::unique_lock lock(_Mutex);
    for (;;) {
        _Changed.wait(lock, [this] { return _Stop || !_Jobs.empty(); });
        if (_Jobs.empty())
            return;
        Job job = std::move(_Jobs.front());
        _Jobs.pop_front();
        _Busy = true;
        lock.unlock();
        FileStatus status = job.kind == Kind::Remove ? AtomicFile::Remove(job.path)
            : job.kind == Kind::Append              ? AtomicFile::Append(job.path, job.data, job.mode)
                                                    : AtomicFile::Write(job.path, job.data, job.mode);
        if (job.onDone)
            job.ticket.Complete([onDone = std::move(job.onDone), status = std::move(status)] { onDone(status); });
        else
            job.ticket.Release();
        lock.lock();
        _Busy = false;
        _Changed.notify_all();
    }
}

}
