#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

namespace orvane {

class FileWriter;

// The events not yet acknowledged by the endpoint, in the order they were logged, kept as a
// journal: one JSON event per line, and lines "-N" that say the N oldest events left the queue
// (delivered, refused or dropped). A change adds one line, so the bytes written follow what
// changed; the file is replaced as a whole (atomically) only when the lines of events gone
// outweigh those still owed, at this run's first change and after a failed write.
class Ga4QueueFile {
public:
    static constexpr const char* FILE_NAME = "/analyticsQueue.jsonl";
    // The service takes events up to 72 hours old; older ones would only be thrown away there.
    static constexpr std::chrono::hours MAX_EVENT_AGE { 72 };
    // An event line is well under a kilobyte (the service bounds names, values and their count);
    // a file of more than this per event it may keep is not a queue this app wrote.
    static constexpr std::size_t MAX_LINE_BYTES = 8 * 1024;
    // Lines of events gone that are always worth keeping rather than a rewrite of the queue.
    static constexpr std::size_t SPARE_BYTES = 16 * 1024;

    explicit Ga4QueueFile(std::string path)
        : _Path(std::move(path))
    {
    }

    const std::string& Path() const { return _Path; }

    // The kept events; lines that are no event, and events too old to count, are left out with one
    // warning each kind. At most `maxEvents` (the newest). A file that cannot be read (no regular
    // file, larger than `maxEvents` lines could be) gives none, with a warning.
    std::deque<std::string> Load(std::int64_t nowMicros, std::size_t maxEvents) const;

    // Replaces the file with `events` (removes it when there are none; no file is nothing to remove).
    // False, with a warning, when it could not; the previous file then stays as it was.
    bool Save(const std::deque<std::string>& events) const;
    // The changes, through `writer` in order with the writes asked before; a failure is logged
    // when its result comes back and makes the next change write the file whole. `events` is the
    // queue after the change: the event added is its newest; `count` events were taken from its
    // front.
    void Added(FileWriter& writer, const std::deque<std::string>& events);
    void Removed(FileWriter& writer, std::size_t count, const std::deque<std::string>& events);

private:
    void _Replace(FileWriter& writer, const std::deque<std::string>& events);
    void _Append(FileWriter& writer, std::string line, const std::deque<std::string>& events);

    std::string _Path;
    // The journal's bytes as this run wrote them, and of those the lines of events still owed.
    std::size_t _FileBytes = 0;
    std::size_t _OwedBytes = 0;
    // True until this run wrote the file whole, and again after a write failed.
    std::shared_ptr<bool> _Unsure = std::make_shared<bool>(true);
};

}
