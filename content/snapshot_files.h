#pragma once

#include "platform/core/atomic_file.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace orvane {

// What a streamed file held: its length and SHA-256 (hex).
struct FileDigest {
    std::uint64_t Size = 0;
    std::string Sha256;
};

// Snapshot files pass through a small buffer, never whole through memory: a snapshot may list
// hundreds of megabytes of images. Only regular files of at most `maxBytes` are read, and the open
// never waits (a FIFO would hold it until a writer comes).
class SnapshotFiles {
public:
    static std::string Sha256Hex(std::string_view bytes);

    static FileStatus Digest(const std::string& path, std::uint64_t maxBytes, FileDigest& digest);

    // Copies `from` to `to` through a temporary file in `to`'s folder that is flushed and then renamed
    // into place, so `to` is never seen half written. With `expected`, the copy is kept only when its
    // bytes still match it (the source may have changed since it was checked).
    static FileStatus Copy(const std::string& from, const std::string& to, std::uint64_t maxBytes, unsigned mode, FileDigest& copied,
        const FileDigest* expected = nullptr);
};

}
