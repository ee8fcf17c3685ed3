#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <variant>

namespace orvane {

// The app's data folder, made ready for one process: created (mode 0700) when missing, and held
// with a lock file for the life of this object, so that two processes never write the same cache.
// The lock is an flock on "orvane.lock", which the kernel drops when its process dies: the lock
// file of a process that is gone is taken over by the next start.
class DataFolder {
public:
    static constexpr std::string_view LOCK_FILE = "orvane.lock";
    static constexpr unsigned MODE = 0700;

    // The folder, or the message that says why it cannot be used (another process holds it, it
    // cannot be made, it belongs to another user or others may write in it, its lock file is a
    // link or no regular file).
    static std::variant<DataFolder, std::string> Open(const std::filesystem::path& folder);

    DataFolder(DataFolder&& other) noexcept;
    DataFolder& operator=(DataFolder&&) = delete;
    ~DataFolder();

    const std::filesystem::path& Path() const { return _Path; }

private:
    DataFolder(std::filesystem::path path, int lockDescriptor);
    std::filesystem::path _Path;
    int _LockDescriptor = -1;
};

}
