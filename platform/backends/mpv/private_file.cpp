/*
 * Writes text to a uniquely named temporary file and ties the file's life to an object. Create
 * hands out an object only once everything is written and closed; moves pass the path on, and an
 * empty path marks an object that owns no file.
 */
#include "platform/backends/mpv/private_file.h"

#include "platform/core/log.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace orvane {

std::optional<PrivateFile> PrivateFile::Create(std::string_view text, std::string_view purpose)
{
    std::error_code ignored;
    // mkstemp replaces the X's in place, so `path` then holds the real name.
    std::string path = (std::filesystem::temp_directory_path(ignored) / "orvane-XXXXXX").string();
    // mkstemp makes the file with mode 0600, under a name nobody else can have taken.
    int descriptor = mkstemp(path.data());
    if (descriptor < 0) {
        DebugLog::Warning("Cannot write the " + std::string(purpose) + " file in " + path + ": " + std::strerror(errno));
        return std::nullopt;
    }
    // Owns the file from here on, so the failure returns below also remove it.
    PrivateFile file(path);
    std::size_t written = 0;
    while (written < text.size()) {
        // A write may take only part of the text; the next round continues behind it.
        ssize_t result = write(descriptor, text.data() + written, text.size() - written);
        if (result < 0 && errno == EINTR)
            continue;
        if (result <= 0) {
            DebugLog::Warning("Cannot write the " + std::string(purpose) + " file " + path + ": " + std::strerror(errno));
            close(descriptor);
            return std::nullopt;
        }
        written += static_cast<std::size_t>(result);
    }
    if (close(descriptor) != 0) {
        DebugLog::Warning("Cannot write the " + std::string(purpose) + " file " + path + ": " + std::strerror(errno));
        return std::nullopt;
    }
    return file;
}

PrivateFile::~PrivateFile()
{
    if (!_Path.empty())
        unlink(_Path.c_str());
}

PrivateFile::PrivateFile(PrivateFile&& other) noexcept
    : _Path(std::exchange(other._Path, {}))
{
}

PrivateFile& PrivateFile::operator=(PrivateFile&& other) noexcept
{
    // Moving onto itself would otherwise delete the file it still owns.
    if (this != &other) {
        if (!_Path.empty())
            unlink(_Path.c_str());
        _Path = std::exchange(other._Path, {});
    }
    return *this;
}

}
