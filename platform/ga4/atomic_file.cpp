/*
 * Replaces and reads whole files. Write fills a temporary file beside the target, flushes and
 * closes it, and only then renames it over the target, so a failure before the rename leaves the
 * old content in place.
 */
#include "platform/ga4/atomic_file.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <unistd.h>

namespace orvane {

namespace {

std::string SystemText(int code) { return std::strerror(code); }

// One write may take only part of the text: if 6 of 10 bytes go out, the next call sends the
// remaining 4. A signal's interruption is retried.
bool WriteAll(int descriptor, const std::string& text)
{
    std::size_t written = 0;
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

bool AtomicFile::Write(const std::string& path, const std::string& text, std::string& error)
{
    static std::atomic<unsigned> serial { 0 };
    const std::filesystem::path target(path);
    std::error_code folderError;
    if (target.has_parent_path())
        std::filesystem::create_directories(target.parent_path(), folderError);
    if (folderError) {
        error = "cannot create the folder " + target.parent_path().string() + ": " + folderError.message();
        return false;
    }
    // Unique per process and write, so two writers never share a temporary file.
    const std::string temporary = path + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(serial.fetch_add(1));
    // O_EXCL refuses a leftover file of the same name instead of writing into it.
    const int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (descriptor < 0) {
        error = "cannot create " + temporary + ": " + SystemText(errno);
        return false;
    }
    bool written = WriteAll(descriptor, text) && ::fsync(descriptor) == 0;
    // Saved at once because close can overwrite errno. A failed close counts as a failed write,
    // but does not hide an earlier error.
    int writeError = errno;
    if (::close(descriptor) != 0 && written) {
        written = false;
        writeError = errno;
    }
    if (!written) {
        ::unlink(temporary.c_str());
        error = "cannot write " + temporary + ": " + SystemText(writeError);
        return false;
    }
    // Both names lie in the same folder, so the rename stays on one file system and swaps the file
    // in a single step.
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int renameError = errno;
        ::unlink(temporary.c_str());
        error = "cannot replace " + path + ": " + SystemText(renameError);
        return false;
    }
    // The rename reaches the disk with the folder's entry.
    if (target.has_parent_path()) {
        const int folder = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        // Best effort: the new content is already in place, so a failure here is not reported.
        if (folder >= 0) {
            ::fsync(folder);
            ::close(folder);
        }
    }
    return true;
}

bool AtomicFile::Read(const std::string& path, std::string& text, bool& missing)
{
    std::error_code failure;
    missing = !std::filesystem::exists(path, failure);
    if (missing)
        return false;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    std::ostringstream buffer;
    // An empty file is a successful read: inserting nothing marks `buffer` as failed, not `file`.
    buffer << file.rdbuf();
    text = buffer.str();
    return !file.bad();
}

}
