#pragma once

#include "platform/core/main_thread_queue.h"
#include "platform/kinds/file_writer.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace orvane {

// The desktop's file writer: one worker thread takes the writes and the other file work in order.
// Destruction finishes what was asked first, so nothing asked before the exit is lost.
class WorkerFileWriter final : public FileWriter {
public:
    explicit WorkerFileWriter(MainThreadQueue& queue);
    ~WorkerFileWriter() override;
    WorkerFileWriter(const WorkerFileWriter&) = delete;
    WorkerFileWriter& operator=(const WorkerFileWriter&) = delete;

    void Write(std::string path, std::string data, unsigned mode, Done onDone = {}) override;
    void Append(std::string path, std::string data, unsigned mode, Done onDone = {}) override;
    void Remove(std::string path, Done onDone = {}) override;
    void Run(Work work) override;
    void Finish() override;

private:
    struct Job {
        Work work;
        WorkTicket ticket;
    };

    void _Run();

    MainThreadQueue& _Queue;
    std::mutex _Mutex;
    std::condition_variable _Changed;
    std::deque<Job> _Jobs;
    // A job taken from the queue and not yet done.
    bool _Busy = false;
    bool _Stop = false;
    // Made last: the worker uses everything above.
    std::thread _Thread;
};

}
