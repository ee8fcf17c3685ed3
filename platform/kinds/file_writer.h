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
// frames: callers only see the order and the results.
class FileWriter {
public:
    using Done = std::function<void(const FileStatus&)>;
    virtual ~FileWriter() = default;

    // Replaces the whole content of `path` with `data` (as AtomicFile::Write: the old content or
    // the new, never a part). `onDone` may be empty.
    virtual void Write(std::string path, std::string data, unsigned mode, Done onDone = {}) = 0;
    // Adds `data` at the end of `path` (as AtomicFile::Append), for files that grow by small
    // records where a rewrite would cost the whole file each time.
    virtual void Append(std::string path, std::string data, unsigned mode, Done onDone = {}) = 0;
    // Removes `path`; nothing there is no failure.
    virtual void Remove(std::string path, Done onDone = {}) = 0;
    // Blocks until every write asked so far is done (their results are still posted). The app
    // calls it before it exits.
    virtual void Finish() = 0;
};

}
