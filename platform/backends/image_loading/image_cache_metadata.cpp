/*
 * Writes and reads the small text record kept beside a cached image. Writing and parsing share the
 * version line and the key names, so a change to one must be matched in the other. Parsing is
 * strict: a damaged or incomplete record yields nothing rather than a partly filled one.
 */
#include "platform/backends/image_loading/image_cache_metadata.h"

#include "platform/core/sha256.h"

#include <algorithm>
#include <charconv>

namespace orvane {

namespace {

constexpr std::string_view HEADER = "orvane-image-cache 1";
constexpr std::size_t HASH_HEX_LENGTH = 64;

// The number must fill the whole text: "12x", an empty text and a value too large for the type all
// fail. A minus sign passes only for a signed type. After a failure `value` may already be
// changed, as "12x" stores 12.
template <typename Number> bool ParseNumber(std::string_view text, Number& value)
{
    const auto* end = text.data() + text.size();
    auto [last, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && last == end && !text.empty();
}

}

// The namespace must be spelled out, or the name would find this member and call itself.
std::string ImageCacheMetadata::Sha256Hex(std::string_view bytes) { return orvane::Sha256Hex(bytes); }

bool ImageCacheMetadata::IsHashName(std::string_view name)
{
    return name.size() == HASH_HEX_LENGTH && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
    });
}

std::string ImageCacheMetadata::Serialize() const
{
    std::string text(HEADER);
    text += "\nurl " + url + "\nstored " + std::to_string(storedSeconds) + "\nsize " + std::to_string(size)
        + "\nsha256 " + sha256 + "\n";
    // Left out when empty, because Parse refuses an empty value.
    if (!etag.empty())
        text += "etag " + etag + "\n";
    if (!lastModified.empty())
        text += "last-modified " + lastModified + "\n";
    return text;
}

std::optional<ImageCacheMetadata> ImageCacheMetadata::Parse(std::string_view text)
{
    // The newline check keeps a longer version such as "1" followed by "0" from passing as this
    // one.
    if (!text.starts_with(HEADER) || text.substr(HEADER.size(), 1) != "\n")
        return std::nullopt;
    text.remove_prefix(HEADER.size() + 1);
    ImageCacheMetadata metadata;
    bool hasUrl = false, hasStored = false, hasSize = false, hasHash = false, hasEtag = false, hasLastModified = false;
    // Gives false for a repeated key even when its value is valid, which makes the whole record
    // fail.
    auto take = [](bool& seen, bool valid) {
        const bool first = !seen;
        seen = true;
        return first && valid;
    };
    while (!text.empty()) {
        const auto end = text.find('\n');
        // Each line must end in a newline, so a record cut off in its last line is refused.
        if (end == std::string_view::npos)
            return std::nullopt;
        const auto line = text.substr(0, end);
        text.remove_prefix(end + 1);
        // Splits at the first space only, so a value may itself contain spaces, as a date does.
        const auto space = line.find(' ');
        if (space == std::string_view::npos)
            return std::nullopt;
        const auto key = line.substr(0, space);
        const auto value = line.substr(space + 1);
        bool ok = true;
        if (key == "url") {
            metadata.url = value;
            ok = take(hasUrl, !value.empty());
        } else if (key == "stored") {
            ok = take(hasStored, ParseNumber(value, metadata.storedSeconds));
        } else if (key == "size") {
            ok = take(hasSize, ParseNumber(value, metadata.size));
        } else if (key == "sha256") {
            metadata.sha256 = value;
            ok = take(hasHash, IsHashName(value));
        } else if (key == "etag") {
            metadata.etag = value;
            ok = take(hasEtag, !value.empty());
        } else if (key == "last-modified") {
            metadata.lastModified = value;
            ok = take(hasLastModified, !value.empty());
        }
        if (!ok)
            return std::nullopt;
    }
    if (!hasUrl || !hasStored || !hasSize || !hasHash)
        return std::nullopt;
    return metadata;
}

}
