/*
 * Hashes and copies regular files under a byte limit. Digest and Copy share one read loop, Stream,
 * so their digests are computed alike and can be compared. Copy sends each chunk to a temporary
 * file beside the target, and renames it over the target only after the sync, the close and the
 * comparison have succeeded. A failure before that point removes the temporary and leaves an
 * existing target as it was.
 */
#include "content/snapshot_files.h"

#include "platform/core/sha256.h"

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane {

namespace {

// A write may take only part of the bytes: if 40960 of 65536 are accepted, the next turn sends the
// remaining 24576. On failure errno still holds the reason for the caller.
bool WriteAll(int descriptor, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Hands `path`'s bytes to `sink` a chunk at a time and answers their digest.
FileStatus Stream(const std::string& path, std::uint64_t maxBytes, FileDigest& digest, const std::function<bool(std::string_view)>& sink)
{
    digest = {};
    // O_NONBLOCK keeps the open from waiting on a pipe that has no writer; the regular-file check
    // below then turns such a path away.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (descriptor < 0)
        return FileStatus::FromError(errno, "cannot open " + path);
    struct Closer {
        int descriptor;
        ~Closer() { ::close(descriptor); }
    } closer { descriptor };
    struct stat info {};
    // Asks the open descriptor rather than the path, so the answer is about the very file being
    // read, even if the path is replaced meanwhile.
    if (::fstat(descriptor, &info) != 0)
        return FileStatus::FromError(errno, "cannot read " + path);
    if (!S_ISREG(info.st_mode))
        return { FileFailure::NotRegular, path + " is not a regular file" };
    const auto tooLarge = [&] { return FileStatus { FileFailure::TooLarge, path + " holds more than the " + std::to_string(maxBytes) + " bytes it may hold" }; };
    if (static_cast<std::uint64_t>(info.st_size) > maxBytes)
        return tooLarge();
    Sha256Hasher hash;
    char chunk[64 * 1024];
    for (;;) {
        const ssize_t count = ::read(descriptor, chunk, sizeof chunk);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return FileStatus::FromError(errno, "cannot read " + path);
        }
        if (count == 0)
            break;
        // The file may grow while it is read.
        digest.Size += static_cast<std::uint64_t>(count);
        // Checked before the chunk is hashed or passed on, so the sink never receives more than
        // maxBytes. A file of exactly maxBytes passes.
        if (digest.Size > maxBytes)
            return tooLarge();
        std::string_view bytes(chunk, static_cast<std::size_t>(count));
        hash.Add(bytes);
        if (sink && !sink(bytes))
            return FileStatus::FromError(errno, "cannot write the copy of " + path);
    }
    // Set only once the whole file is read; after a failure the hash stays empty, though Size may
    // already count some bytes.
    digest.Sha256 = hash.FinishHex();
    return {};
}

}

std::string SnapshotFiles::Sha256Hex(std::string_view bytes) { return orvane::Sha256Hex(bytes); }

FileStatus SnapshotFiles::Digest(const std::string& path, std::uint64_t maxBytes, FileDigest& digest)
{
    return Stream(path, maxBytes, digest, nullptr);
}

FileStatus SnapshotFiles::Copy(const std::string& from, const std::string& to, std::uint64_t maxBytes, unsigned mode, FileDigest& copied,
    const FileDigest* expected)
{
    static std::atomic<unsigned> serial { 0 };
    const std::filesystem::path target(to);
    const auto folderPath = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    std::error_code folderError;
    std::filesystem::create_directories(folderPath, folderError);
    if (folderError)
        return FileStatus::FromError(folderError.value(), "cannot create the folder " + folderPath.string());
    // Process id and serial keep concurrent copies apart, as in "a.json.tmp.4242.0". The name
    // stays in the target's folder because a rename cannot cross file systems.
    const std::string temporary = to + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(serial.fetch_add(1));
    const int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, static_cast<mode_t>(mode));
    if (descriptor < 0)
        return FileStatus::FromError(errno, "cannot create " + temporary);
    auto status = Stream(from, maxBytes, copied, [&](std::string_view bytes) { return WriteAll(descriptor, bytes); });
    // The data must be on disk before the rename, or a crash could leave the new name on
    // incomplete contents.
    if (status && ::fsync(descriptor) != 0)
        status = FileStatus::FromError(errno, "cannot write " + temporary);
    // The close runs whatever happened before, but its error is reported only if nothing failed
    // earlier.
    if (::close(descriptor) != 0 && status)
        status = FileStatus::FromError(errno, "cannot write " + temporary);
    // Compares what was actually copied, so a source altered since `expected` was taken never
    // replaces the target.
    if (status && expected && (copied.Size != expected->Size || copied.Sha256 != expected->Sha256))
        status = { FileFailure::Failed, from + " changed while it was copied" };
    if (status && ::rename(temporary.c_str(), to.c_str()) != 0)
        status = FileStatus::FromError(errno, "cannot replace " + to);
    if (!status) {
        ::unlink(temporary.c_str());
        return status;
    }
    // The rename itself reaches the disk with the folder's entry.
    const int folder = ::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The new file is already in place, so a folder that cannot be opened or synced does not turn
    // the copy into a failure.
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return {};
}

}
