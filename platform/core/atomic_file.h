#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orvane {

// What kind of failure a file operation met, for callers that react differently to each.
// NotRegular: a folder, device, FIFO or socket where a file should be. TooLarge: more bytes than the
// reader allows for that file.
enum class FileFailure { None, Missing, NoAccess, NotRegular, TooLarge, Failed };

std::string_view FileFailureName(FileFailure failure);

struct FileStatus {
    FileFailure Failure = FileFailure::None;
    // The system's own words, for the log.
    std::string Detail;

    bool Ok() const { return Failure == FileFailure::None; }
    explicit operator bool() const { return Ok(); }

    // The failure that the system's error code `error` stands for; `what` says what was attempted.
    static FileStatus FromError(int error, const std::string& what);
};

// Whole-file writes that a crash can never leave half done, and whole-file reads.
class AtomicFile {
public:
    // Only the owner may read: queues and identifiers of this user.
    static constexpr unsigned PRIVATE_MODE = 0600;
    // Readable by everyone (within the umask): caches of public content.
    static constexpr unsigned SHARED_MODE = 0644;

    // Replaces the whole content of `path` with `text`. The text goes to a temporary file of a
    // unique name in the same folder, is flushed to the disk and then renamed over `path`, and the
    // folder is flushed too, so a reader (or the next start after a crash) sees the old content or
    // the new, never a part. Missing folders are created. On failure the old content is untouched
    // and no temporary file is left behind.
    static FileStatus Write(const std::string& path, std::string_view text, unsigned mode = PRIVATE_MODE);
    // Adds `text` at the end of `path` (a regular file, never a link; made with `mode` when it is
    // not there) and flushes it to the disk. A failed append cuts the file back to what it was;
    // only a crash in the middle can leave a part of `text` at the end, so a reader of such a file
    // takes a broken last line for what it is.
    static FileStatus Append(const std::string& path, std::string_view text, unsigned mode = PRIVATE_MODE);
    // The whole content of `path` in `text` (binary, as it is on disk). On failure `text` is empty;
    // a file that is not there is FileFailure::Missing. Only a regular file of at most `maxBytes`
    // is read: the open never waits (a FIFO would hold it until a writer comes), and a device such
    // as /dev/zero, or a file grown past what its reader expects, never fills memory.
    static FileStatus Read(const std::string& path, std::string& text, std::size_t maxBytes);
    // Removes the file at `path`; nothing there is no failure.
    static FileStatus Remove(const std::string& path);
};

}
