#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

namespace orvane {

class FileWriter;

// The events not yet acknowledged by the endpoint, one JSON event per line, in the order they
// were logged. The file always holds what the sender still owes: it is replaced as a whole
// (atomically) after each change.
class Ga4QueueFile {
public:
    static constexpr const char* FILE_NAME = "/analyticsQueue.jsonl";
    // The service takes events up to 72 hours old; older ones would only be thrown away there.
    static constexpr std::chrono::hours MAX_EVENT_AGE { 72 };
    // An event line is well under a kilobyte (the service bounds names, values and their count);
    // a file of more than this per event it may keep is not a queue this app wrote.
    static constexpr std::size_t MAX_LINE_BYTES = 8 * 1024;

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
    // The same through `writer`, in order with the writes asked before; a failure is logged when
    // its result comes back.
    void Replace(FileWriter& writer, const std::deque<std::string>& events) const;

private:
    std::string _Path;
};

}
