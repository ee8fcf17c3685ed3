#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvane {

// What the image cache keeps beside each image, as text lines "key value" after a version line.
// The size and SHA-256 of the data tie a metadata file to exactly one data file.
struct ImageCacheMetadata {
    std::string url;
    std::int64_t storedSeconds = 0;
    std::uint64_t size = 0;
    std::string sha256;
    std::string etag;
    std::string lastModified;

    // Every value must fit on one line; the cache checks before it fills a record.
    std::string Serialize() const;
    // None for anything but a complete, well-formed record. Keys it does not know are skipped, so
    // a later version may add some; a known key twice is damage.
    static std::optional<ImageCacheMetadata> Parse(std::string_view text);

    static std::string Sha256Hex(std::string_view bytes);
    // 64 lower-case hex digits: the only stems the cache ever writes.
    static bool IsHashName(std::string_view name);
};

}
