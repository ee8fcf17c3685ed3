#include "platform/backends/ga4/ga4_queue_file.h"

#include "platform/core/atomic_file.h"
#include "platform/backends/ga4/ga4_event.h"
#include "platform/core/log.h"
#include "platform/kinds/file_writer.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string_view>

#include <sys/stat.h>

namespace orvane {

namespace {

std::string Lines(const std::deque<std::string>& events)
{
    std::string text;
    for (const std::string& event : events)
        text.append(event).append("\n");
    return text;
}

}

std::deque<std::string> Ga4QueueFile::Load(std::int64_t nowMicros, std::size_t maxEvents) const
{
    std::deque<std::string> events;
    std::string text;
    const std::size_t maxBytes = std::max<std::size_t>(maxEvents, 1) * MAX_LINE_BYTES;
    if (const FileStatus read = AtomicFile::Read(_Path, text, maxBytes); !read) {
        if (read.Failure != FileFailure::Missing)
            DebugLog::Warning("Analytics: cannot read the queue file (" + read.Detail + "); the queue starts empty");
        return events;
    }
    const std::int64_t oldest = nowMicros - std::chrono::duration_cast<std::chrono::microseconds>(MAX_EVENT_AGE).count();
    std::size_t malformed = 0;
    std::size_t tooOld = 0;
    std::string_view rest = text;
    while (!rest.empty()) {
        const auto end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        if (line.empty())
            continue;
        const auto timestamp = Ga4Event::StoredTimestamp(line);
        if (!timestamp)
            ++malformed;
        else if (*timestamp < oldest)
            ++tooOld;
        else
            events.emplace_back(line);
    }
    if (malformed > 0)
        DebugLog::Warning("Analytics: " + std::to_string(malformed) + " lines of " + _Path + " are no event and are left out");
    if (tooOld > 0)
        DebugLog::Warning("Analytics: " + std::to_string(tooOld) + " queued events are older than 72 hours and are left out");
    if (events.size() > maxEvents) {
        DebugLog::Warning("Analytics: the queue file holds more than " + std::to_string(maxEvents) + " events; the "
            + std::to_string(events.size() - maxEvents) + " oldest are left out");
        events.erase(events.begin(), events.begin() + static_cast<std::ptrdiff_t>(events.size() - maxEvents));
    }
    return events;
}

bool Ga4QueueFile::Save(const std::deque<std::string>& events) const
{
    if (events.empty()) {
        // Nothing to remove is no failure, even where the folder cannot be changed (a read-only
        // data folder refuses the removal of a file that is not there).
        struct stat info {};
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

void Ga4QueueFile::Replace(FileWriter& writer, const std::deque<std::string>& events) const
{
    if (events.empty()) {
        writer.Remove(_Path, [path = _Path](const FileStatus& removed) {
            if (!removed)
                DebugLog::Warning("Analytics: cannot remove the emptied queue file " + path + ": " + removed.Detail);
        });
        return;
    }
    writer.Write(_Path, Lines(events), AtomicFile::PRIVATE_MODE, [](const FileStatus& written) {
        if (!written)
            DebugLog::Warning("Analytics: the queue file cannot be written (" + written.Detail + ")");
    });
}

}
