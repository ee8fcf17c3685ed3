#include "driver/data_folder.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace orvane {

namespace {

std::string SystemError(const std::string& what) { return what + ": " + std::strerror(errno); }

// The process id the lock file names, or 0.
long LockHolder(int descriptor)
{
    char text[32] = {};
    auto count = ::pread(descriptor, text, sizeof text - 1, 0);
    return count > 0 ? std::strtol(text, nullptr, 10) : 0;
}

// A folder that another user owns, or that others may write in, could hold files planted there
// (a lock that is a link, caches of another's making): it is refused, never used or changed.
std::string RefusalOf(const std::filesystem::path& folder, const struct stat& status)
{
    if (status.st_uid != ::geteuid())
        return "the data folder " + folder.string() + " belongs to another user (uid " + std::to_string(status.st_uid)
            + "); give the app a folder of its own with --data-dir";
    if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(status.st_mode & 07777));
        return "the data folder " + folder.string() + " may be written by other users (mode " + mode
            + "); make it private (chmod 700) or give the app another folder with --data-dir";
    }
    return {};
}

// Creates the missing folders. The data folder itself is private to its user: one made by an
// earlier version with the usual 0755 is closed too.
std::string MakeFolder(const std::filesystem::path& folder)
{
    std::error_code error;
    struct stat status {};
    if (::stat(folder.c_str(), &status) != 0) {
        if (folder.has_parent_path())
            std::filesystem::create_directories(folder.parent_path(), error);
        if (::mkdir(folder.c_str(), DataFolder::MODE) != 0 && errno != EEXIST)
            return SystemError("cannot create the data folder " + folder.string());
        if (::stat(folder.c_str(), &status) != 0)
            return SystemError("cannot create the data folder " + folder.string());
    }
    if (!S_ISDIR(status.st_mode))
        return "the data folder " + folder.string() + " is not a folder";
    if (auto refusal = RefusalOf(folder, status); !refusal.empty())
        return refusal;
    // mkdir's mode passes through the umask; the folder must be 0700 whatever it is.
    if ((status.st_mode & 0777) != DataFolder::MODE && ::chmod(folder.c_str(), DataFolder::MODE) != 0)
        return SystemError("cannot make the data folder " + folder.string() + " private");
    return {};
}

}

std::variant<DataFolder, std::string> DataFolder::Open(const std::filesystem::path& folder)
{
    if (auto error = MakeFolder(folder); !error.empty())
        return error;
    const auto lockPath = folder / LOCK_FILE;
    // Never through a link: the lock file is truncated to this process's id, which would empty
    // whatever file a link points at.
    const int descriptor = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0600);
    if (descriptor < 0 && errno == ELOOP)
        return "the lock file " + lockPath.string() + " is a symbolic link; remove it, the app makes its own";
    if (descriptor < 0)
        return SystemError("cannot open the lock file " + lockPath.string());
    if (struct stat lockStatus {}; ::fstat(descriptor, &lockStatus) != 0 || !S_ISREG(lockStatus.st_mode)) {
        ::close(descriptor);
        return "the lock file " + lockPath.string() + " is not a regular file; remove it, the app makes its own";
    }
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        const bool held = errno == EWOULDBLOCK;
        std::string message = held ? "another Orvane" + (LockHolder(descriptor) > 0 ? " (process " + std::to_string(LockHolder(descriptor)) + ")" : std::string())
                + " is using the data folder " + folder.string() + "; close it first, or give this one its own folder with --data-dir"
                                   : SystemError("cannot lock " + lockPath.string());
        ::close(descriptor);
        return message;
    }
    // Ours now: the file names this process, for the message a second start prints.
    const auto pid = std::to_string(::getpid()) + "\n";
    // A failed note costs only the second start's message its process id; the lock holds.
    [[maybe_unused]] bool noted = ::ftruncate(descriptor, 0) == 0 && ::pwrite(descriptor, pid.data(), pid.size(), 0) == static_cast<ssize_t>(pid.size());
    return DataFolder(folder, descriptor);
}

DataFolder::DataFolder(std::filesystem::path path, int lockDescriptor)
    : _Path(std::move(path))
    , _LockDescriptor(lockDescriptor)
{
}

DataFolder::DataFolder(DataFolder&& other) noexcept
    : _Path(std::move(other._Path))
    , _LockDescriptor(std::exchange(other._LockDescriptor, -1))
{
}

DataFolder::~DataFolder()
{
    if (_LockDescriptor >= 0)
        ::close(_LockDescriptor);
}

}
