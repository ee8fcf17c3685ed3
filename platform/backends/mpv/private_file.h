#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvane {

// A file of the temporary folder that only this user can read, holding text handed to a library
// that takes a path (mpv's CA file); the file is removed with the object.
class PrivateFile {
public:
    // Null, after logging, when the file cannot be written. `purpose` names it in the log.
    static std::optional<PrivateFile> Create(std::string_view text, std::string_view purpose);
    ~PrivateFile();
    PrivateFile(PrivateFile&& other) noexcept;
    PrivateFile& operator=(PrivateFile&& other) noexcept;
    PrivateFile(const PrivateFile&) = delete;
    PrivateFile& operator=(const PrivateFile&) = delete;

    const std::string& Path() const { return _Path; }

private:
    explicit PrivateFile(std::string path)
        : _Path(std::move(path))
    {
    }
    std::string _Path;
};

}
