#pragma once

#include "platform/core/main_thread_queue.h"
#include "platform/kinds/file_writer.h"

namespace orvane {

// The file writer of a platform without threads (the browser): each write is done at once, on the
// caller's thread, so the order is the order asked; its result still comes through the main-thread
// queue on a later drain, as the worker's does.
class InlineFileWriter final : public FileWriter {
public:
    explicit InlineFileWriter(MainThreadQueue& queue)
        : _Queue(queue)
    {
    }

    void Write(std::string path, std::string data, unsigned mode, Done onDone = {}) override;
    void Append(std::string path, std::string data, unsigned mode, Done onDone = {}) override;
    void Remove(std::string path, Done onDone = {}) override;
    void Run(Work work) override;
    void Finish() override { }

private:
    void _Post(std::function<void()> step);

    MainThreadQueue& _Queue;
};

}
