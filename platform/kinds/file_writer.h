#pragma once

#include "platform/core/atomic_file.h"

#include <functional>
#include <string>

namespace orvane {

// Whole-file writes off the main thread, done one after the other in the order they were asked
// for: two writes of one path land in that order, and a write asked after another sees it done.
// Each result comes back on the main thread, through the main-thread queue, on a later drain; the
// work holds a ticket meanwhile, so the virtual clock waits for it like for any outside work.
// A back-end may do the work on a thread of its own or, where there is none (the web), between
// frames: callers only see the order and the results. The app has one writer, so every file it
// keeps (the content's, the analytics queue, the image cache) is written in one order.
class FileWriter {
public:
    using Done = std::function<void(const FileStatus&)>;
    // File work that runs in its place among the writes; the step it returns runs on the main
    // thread (an empty step: nothing to hand back).
    using Work = std::function<std::function<void()>()>;
    virtual ~FileWriter() = default;

    // Replaces the whole content of `path` with `data` (as AtomicFile::Write: the old content or
    // the new, never a part). `onDone` may be empty.
    virtual void Write(std::string path, std::string data, unsigned mode, Done onDone = {}) = 0;
    // Adds `data` at the end of `path` (as AtomicFile::Append), for files that grow by small
    // records where a rewrite would cost the whole file each time.
    virtual void Append(std::string path, std::string data, unsigned mode, Done onDone = {}) = 0;
    // Removes `path`; nothing there is no failure.
    virtual void Remove(std::string path, Done onDone = {}) = 0;
    // Other file work kept in order with the writes: a read that must see every write asked before
    // it (a cache lookup after a store of the same address), or a change of several files that
    // must land together or not at all (a cached image and its metadata). `work` runs where the
    // writes run, so it touches no component; its step comes back as a write's result does.
    virtual void Run(Work work) = 0;
    // Blocks until every write asked so far is done (their results are still posted). The app
    // calls it before it exits, and an owner of state that queued work uses before that state goes.
    virtual void Finish() = 0;

protected:
    // The main-thread step that reports `status` to `onDone`; none when nobody asked.
    static std::function<void()> Report(FileStatus status, Done onDone)
    {
        if (!onDone)
            return {};
        return [onDone = std::move(onDone), status = std::move(status)] { onDone(status); };
    }
};

}
