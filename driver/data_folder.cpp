#include "driver/data_folder.h"

#include <cerrno>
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

// Creates the missing folders. The data folder itself is private to its user: one made by an
// earlier version with the usual 0755 is closed too.
std::string MakeFolder(const std::filesystem::path& folder)
{
    std::error_code error;
    struct stat status {};
    if (::stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
        if ((status.st_mode & 0777) != DataFolder::MODE && status.st_uid == ::geteuid() && ::chmod(folder.c_str(), DataFolder::MODE) != 0)
            return SystemError("cannot make the data folder " + folder.string() + " private");
        return {};
    }
    if (folder.has_parent_path())
        std::filesystem::create_directories(folder.parent_path(), error);
    if (::mkdir(folder.c_str(), DataFolder::MODE) != 0 && errno != EEXIST)
        return SystemError("cannot create the data folder " + folder.string());
    if (!std::filesystem::is_directory(folder, error))
        return "the data folder " + folder.string() + " is not a folder";
    // mkdir's mode passes through the umask; the folder must be 0700 whatever it is.
    if (::chmod(folder.c_str(), DataFolder::MODE) != 0)
        return SystemError("cannot make the data folder " + folder.string() + " private");
    return {};
}

}

std::variant<DataFolder, std::string> DataFolder::Open(const std::filesystem::path& folder)
{
    if (auto error = MakeFolder(folder); !error.empty())
        return error;
    const auto lockPath = folder / LOCK_FILE;
    const int descriptor = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (descriptor < 0)
        return SystemError("cannot open the lock file " + lockPath.string());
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
