/*
 * Keeps the unsent events on disk as a journal that can be replayed after a restart. Load rebuilds
 * the queue by applying the lines in order, then filters it by age and size. Added and Removed
 * each turn a change into one appended line, unless the file's state is uncertain, the queue is
 * empty or the file has grown too large; then _Replace writes or removes the whole file. The
 * writer's callbacks report failures through the shared _Unsure flag, which the next change reads.
 */
#include "platform/backends/ga4/ga4_queue_file.h"

#include "platform/core/atomic_file.h"
#include "platform/backends/ga4/ga4_event.h"
#include "platform/core/log.h"
#include "platform/kinds/file_writer.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <optional>
#include <string_view>
#include <utility>

#include <sys/stat.h>

namespace orvane {

namespace {

// Stored events are JSON objects and begin with '{', so this mark cannot be taken for one.
constexpr char REMOVED_MARK = '-';

std::string Lines(const std::deque<std::string>& events)
{
    std::string text;
    for (const std::string& event : events)
        text.append(event).append("\n");
    return text;
}

// Has to count exactly what Lines writes, newline included, since _Replace takes it as the new
// file size.
std::size_t LineBytes(const std::deque<std::string>& events)
{
    std::size_t bytes = 0;
    for (const std::string& event : events)
        bytes += event.size() + 1;
    return bytes;
}

// The count of a "-N" line; none for any other line.
std::optional<std::size_t> RemovedCount(std::string_view line)
{
    if (line.size() < 2 || line.front() != REMOVED_MARK)
        return std::nullopt;
    std::size_t count = 0;
    const char* end = line.data() + line.size();
    // The target is unsigned, so a second minus sign is refused, as is a number too large for it;
    // the end test refuses trailing text such as "-12x".
    const auto [stop, failure] = std::from_chars(line.data() + 1, end, count);
    if (failure != std::errc {} || stop != end)
        return std::nullopt;
    return count;
}

}

std::deque<std::string> Ga4QueueFile::Load(std::int64_t nowMicros, std::size_t maxEvents) const
{
    std::deque<std::string> events;
    std::string text;
    // With a limit of 1000 events this allows 8192000 bytes; a limit of 0 still allows one line's
    // worth.
    const std::size_t maxBytes = std::max<std::size_t>(maxEvents, 1) * MAX_LINE_BYTES;
    if (const FileStatus read = AtomicFile::Read(_Path, text, maxBytes); !read) {
        if (read.Failure != FileFailure::Missing)
            DebugLog::Warning("Analytics: cannot read the queue file (" + read.Detail + "); the queue starts empty");
        return events;
    }
    const std::int64_t oldest = nowMicros - std::chrono::duration_cast<std::chrono::microseconds>(MAX_EVENT_AGE).count();
    std::size_t malformed = 0;
    // The journal replayed: each event with its time, until a later line says it left.
    std::deque<std::pair<std::int64_t, std::string_view>> queued;
    // The queued views point into `text`, which must stay unchanged until the kept lines are
    // copied into `events`.
    std::string_view rest = text;
    while (!rest.empty()) {
        const auto end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        if (line.empty())
            continue;
        // Lines A, B, C, "-2", D leave C and D. A count larger than the queue empties it instead
        // of running past its end.
        if (const auto removed = RemovedCount(line))
            queued.erase(queued.begin(), queued.begin() + static_cast<std::ptrdiff_t>(std::min(*removed, queued.size())));
        else if (const auto timestamp = Ga4Event::StoredTimestamp(line))
            queued.emplace_back(*timestamp, line);
        else
            ++malformed;
    }
    // Age is judged only after the replay, because the "-N" counts refer to the queue with its old
    // events still in it.
    std::size_t tooOld = 0;
    for (const auto& [timestamp, line] : queued) {
        if (timestamp < oldest)
            ++tooOld;
        else
            events.emplace_back(line);
    }
    if (malformed > 0)
        DebugLog::Warning("Analytics: " + std::to_string(malformed) + " lines of " + _Path + " are no event and are left out");
    if (tooOld > 0)
        DebugLog::Warning("Analytics: " + std::to_string(tooOld) + " queued events are older than 72 hours and are left out");
    // The front is the oldest: with 1003 events and a limit of 1000, the first 3 go.
    if (events.size() > maxEvents) {
        DebugLog::Warning("Analytics: the queue file holds more than " + std::to_string(maxEvents) + " events; the "
            + std::to_string(events.size() - maxEvents) + " oldest are left out");
        events.erase(events.begin(), events.begin() + static_cast<std::ptrdiff_t>(events.size() - maxEvents));
    }
    return events;
}

// Works on the file directly, without a FileWriter, and leaves the byte counts and _Unsure as they
// are.
bool Ga4QueueFile::Save(const std::deque<std::string>& events) const
{
    if (events.empty()) {
        // Nothing to remove is no failure, even where the folder cannot be changed (a read-only
        // data folder refuses the removal of a file that is not there).
        struct stat info {};
        // lstat does not follow a symbolic link, so a dangling one still counts as something to
        // remove.
        if (::lstat(_Path.c_str(), &info) != 0 && (errno == ENOENT || errno == ENOTDIR))
            return true;
        std::error_code failure;
        std::filesystem::remove(_Path, failure);
        if (failure)
            DebugLog::Warning("Analytics: cannot remove the emptied queue file " + _Path + ": " + failure.message());
        return !failure;
    }
    if (const FileStatus written = AtomicFile::Write(_Path, Lines(events)); !written) {
        DebugLog::Warning("Analytics: the queue file cannot be written (" + written.Detail + ")");
        return false;
    }
    return true;
}

void Ga4QueueFile::Added(FileWriter& writer, const std::deque<std::string>& events)
{
    // An appended line only makes sense after known contents, so an uncertain file is written
    // whole; `events` already includes the new event.
    if (*_Unsure || events.empty()) {
        _Replace(writer, events);
        return;
    }
    _OwedBytes += events.back().size() + 1;
    _Append(writer, events.back() + "\n", events);
}

void Ga4QueueFile::Removed(FileWriter& writer, std::size_t count, const std::deque<std::string>& events)
{
    if (count == 0)
        return;
    // An emptied queue needs no "-N" line: _Replace removes the file.
    if (*_Unsure || events.empty()) {
        _Replace(writer, events);
        return;
    }
    // Counted afresh from what remains, since the sizes of the removed events are not passed in.
    _OwedBytes = LineBytes(events);
    _Append(writer, REMOVED_MARK + std::to_string(count) + "\n", events);
}

void Ga4QueueFile::_Append(FileWriter& writer, std::string line, const std::deque<std::string>& events)
{
    _FileBytes += line.size();
    // With 10000 bytes owed, the file is rewritten once it would exceed 36384. The line is then
    // not appended, because `events` already reflects the change.
    if (_FileBytes > 2 * _OwedBytes + SPARE_BYTES) {
        _Replace(writer, events);
        return;
    }
    // The callback shares ownership of the flag rather than holding `this`, so it works even if
    // this object has been moved or destroyed by then.
    writer.Append(_Path, std::move(line), AtomicFile::PRIVATE_MODE, [unsure = _Unsure](const FileStatus& written) {
        if (written)
            return;
        DebugLog::Warning("Analytics: the queue file cannot be added to (" + written.Detail + "); it is written whole at the next change");
        *unsure = true;
    });
}

// The flag is cleared before the result is known, so changes made meanwhile are appended behind
// this write in the writer's order; a failure sets it again.
void Ga4QueueFile::_Replace(FileWriter& writer, const std::deque<std::string>& events)
{
    *_Unsure = false;
    _OwedBytes = LineBytes(events);
    // A file just written whole holds only owed lines, so both counts start equal and the spare
    // room is full again.
    _FileBytes = _OwedBytes;
    if (events.empty()) {
        writer.Remove(_Path, [path = _Path, unsure = _Unsure](const FileStatus& removed) {
            if (removed)
                return;
            DebugLog::Warning("Analytics: cannot remove the emptied queue file " + path + ": " + removed.Detail);
            *unsure = true;
        });
        return;
    }
    writer.Write(_Path, Lines(events), AtomicFile::PRIVATE_MODE, [unsure = _Unsure](const FileStatus& written) {
        if (written)
            return;
        DebugLog::Warning("Analytics: the queue file cannot be written (" + written.Detail + ")");
        *unsure = true;
    });
}

}
