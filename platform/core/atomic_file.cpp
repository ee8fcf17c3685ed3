/*
 * Reads, replaces, extends and removes files through POSIX calls, turning errno into a FileStatus.
 * Write and Append share WriteAll and flush before they report success; Read checks what it has
 * opened before it takes any bytes. Since later calls may overwrite errno, each error is saved or
 * turned into a status before the cleanup that follows it.
 */
#include "platform/core/atomic_file.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane {

namespace {

// Writes the whole buffer, through interruptions.
bool WriteAll(int descriptor, std::string_view text)
{
    std::size_t written = 0;
    // write may take only a part: if 4 of 10 bytes go out, the next call starts at offset 4 with 6
    // left.
    while (written < text.size()) {
        const ssize_t result = ::write(descriptor, text.data() + written, text.size() - written);
        if (result < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        written += static_cast<std::size_t>(result);
    }
    return true;
}

}

std::string_view FileFailureName(FileFailure failure)
{
    switch (failure) {
    case FileFailure::None:
        return "none";
    case FileFailure::Missing:
        return "missing";
    case FileFailure::NoAccess:
        return "no access";
    case FileFailure::NotRegular:
        return "not a regular file";
    case FileFailure::TooLarge:
        return "too large";
    case FileFailure::Failed:
        return "failed";
    }
    // Reached only by a value outside the enumeration; the switch has no default, so a compiler
    // can warn about a case left out.
    return "failed";
}

FileStatus FileStatus::FromError(int error, const std::string& what)
{
    const auto failure = error == ENOENT ? FileFailure::Missing
        : (error == EACCES || error == EPERM) ? FileFailure::NoAccess
                                               : FileFailure::Failed;
    return { failure, what + ": " + std::strerror(error) };
}

FileStatus AtomicFile::Write(const std::string& path, std::string_view text, unsigned mode)
{
    static std::atomic<unsigned> serial { 0 };
    const std::filesystem::path target(path);
    std::error_code folderError;
    if (target.has_parent_path())
        std::filesystem::create_directories(target.parent_path(), folderError);
    if (folderError)
        return FileStatus::FromError(folderError.value(), "cannot create the folder " + target.parent_path().string());

    // Unique per process and write, so two writes never share a temporary file.
    const std::string temporary = path + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(serial.fetch_add(1));
    // O_EXCL fails if the name already exists, so a leftover file or a link there is never written
    // through.
    const int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(mode));
    if (descriptor < 0)
        return FileStatus::FromError(errno, "cannot create " + temporary);
    // The flush must come before the rename; otherwise a crash could leave the new name on content
    // that never reached the disk.
    bool written = WriteAll(descriptor, text) && ::fsync(descriptor) == 0;
    int writeError = errno;
    // A failing close counts as a failed write, but it does not replace an earlier error, which
    // tells more about the cause.
    if (::close(descriptor) != 0 && written) {
        written = false;
        writeError = errno;
    }
    if (!written) {
        ::unlink(temporary.c_str());
        return FileStatus::FromError(writeError, "cannot write " + temporary);
    }
    // Rename swaps the name in one step. The file at path is then a new one, with the mode given
    // here rather than the old file's, and a link at path is itself replaced, not its target.
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int renameError = errno;
        ::unlink(temporary.c_str());
        return FileStatus::FromError(renameError, "cannot replace " + path);
    }
    // The rename itself reaches the disk with the folder's entry.
    const int folder = ::open(target.has_parent_path() ? target.parent_path().c_str() : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Failure to open or flush the folder is not reported, because the new content is already in
    // place by now.
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return {};
}

FileStatus AtomicFile::Append(const std::string& path, std::string_view text, unsigned mode)
{
    // O_NOFOLLOW refuses a link as the last part of the path, and O_NONBLOCK makes a FIFO without
    // a reader fail at once instead of waiting. Unlike Write, this does not create missing
    // folders.
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, static_cast<mode_t>(mode));
    if (descriptor < 0)
        return FileStatus::FromError(errno, "cannot open " + path);
    struct stat info {};
    // Checked on the open descriptor, so the file examined is the one written to. The size taken
    // here is also the length to go back to.
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(descriptor);
        return { FileFailure::NotRegular, path + " is not a regular file" };
    }
    bool written = WriteAll(descriptor, text) && ::fdatasync(descriptor) == 0;
    const int writeError = errno;
    // If 40 of 60 bytes reach a file of 100, it is cut from 140 back to 100. This counts on no
    // other writer appending meanwhile, as its text would be cut too.
    if (!written && ::ftruncate(descriptor, info.st_size) == 0)
        ::fdatasync(descriptor);
    if (::close(descriptor) != 0 && written)
        return FileStatus::FromError(errno, "cannot write " + path);
    if (!written)
        return FileStatus::FromError(writeError, "cannot write " + path);
    return {};
}

FileStatus AtomicFile::Read(const std::string& path, std::string& text, std::size_t maxBytes)
{
    // Cleared before the open, so the early return below also leaves the text empty.
    text.clear();
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (descriptor < 0)
        return FileStatus::FromError(errno, "cannot open " + path);
    // Every failure after the open goes through here, which closes the descriptor and drops what
    // was read so far. The status is built before the call, so close cannot change its errno.
    const auto failed = [&](FileStatus status) {
        ::close(descriptor);
        text.clear();
        return status;
    };
    struct stat info {};
    if (::fstat(descriptor, &info) != 0)
        return failed(FileStatus::FromError(errno, "cannot read " + path));
    if (!S_ISREG(info.st_mode))
        return failed({ FileFailure::NotRegular, path + " is not a regular file" });
    const auto tooLarge = [&](const std::string& size) {
        return FileStatus { FileFailure::TooLarge, path + " holds " + size + " bytes, more than the " + std::to_string(maxBytes) + " it may hold" };
    };
    // Refuses by the reported size before reading anything. A file of exactly maxBytes passes.
    if (static_cast<std::uintmax_t>(info.st_size) > maxBytes)
        return failed(tooLarge(std::to_string(info.st_size)));
    text.reserve(static_cast<std::size_t>(info.st_size));
    char chunk[64 * 1024];
    for (;;) {
        // Reads until the end of the file rather than up to st_size, which is only a hint: files
        // under /proc report 0 and still have content.
        const ssize_t count = ::read(descriptor, chunk, sizeof chunk);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return failed(FileStatus::FromError(errno, "cannot read " + path));
        }
        if (count == 0)
            break;
        // The file may grow while it is read.
        if (text.size() + static_cast<std::size_t>(count) > maxBytes)
            return failed(tooLarge("over " + std::to_string(maxBytes)));
        text.append(chunk, static_cast<std::size_t>(count));
    }
    ::close(descriptor);
    return {};
}

FileStatus AtomicFile::Remove(const std::string& path)
{
    // ENOTDIR means that a part of the path is a file, as with a/b where a is no folder, so
    // nothing can exist at path.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT && errno != ENOTDIR)
        return FileStatus::FromError(errno, "cannot remove " + path);
    return {};
}

}
