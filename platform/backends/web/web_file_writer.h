#pragma once

#include "platform/core/main_thread_queue.h"
#include "platform/kinds/file_writer.h"

namespace orvane {

// The file writer of the browser's data folder: each write is done at once in the page's file
// system (whole-file, as on the desktop), then stored in IndexedDB in a transaction of its own,
// started before the call returns, so a page that is reloaded or closed right after keeps it. The
// result comes through the main-thread queue once that transaction has completed: a write reported
// done is durable. A path outside the data folder is only written.
class WebFileWriter final : public FileWriter {
public:
    explicit WebFileWriter(MainThreadQueue& queue)
        : _Queue(queue)
    {
    }

    void Write(std::string path, std::string data, unsigned mode, Done onDone = {}) override;
    void Append(std::string path, std::string data, unsigned mode, Done onDone = {}) override;
    void Remove(std::string path, Done onDone = {}) override;
    // Done at once in the page's file system; what it writes reaches IndexedDB with the folder's
    // periodic copy (the image cache, whose copies the network can give again).
    void Run(Work work) override;
    // A page cannot block: what is asked is stored in the order asked, each transaction started.
    void Finish() override { }

private:
    void _Store(const std::string& path, FileStatus written, Done onDone);

    MainThreadQueue& _Queue;
};

}
