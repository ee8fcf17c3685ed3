/*
 * Decides what a media path may lead to, before the engine sees it. Resolve() picks a branch by
 * the scheme: file addresses are decoded and joined to the assets folder, web addresses are
 * checked for a host and kept as given, and anything else is rejected with a reason. Nothing here
 * opens a file or a connection, so a missing file is not noticed.
 */
#include "platform/backends/mpv/media_location.h"

#include "platform/core/hex.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace orvane {

namespace {

constexpr std::string_view FILE_PREFIX = "file://";
constexpr std::size_t PRINTABLE_LIMIT = 300;

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    // Without this check std::equal would read past the end of a shorter text.
    if (text.size() < prefix.size())
        return false;
    return std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}

bool IsControl(char c)
{
    // As a signed char, a byte from 0x80 up would be negative and count as control; the cast lets
    // UTF-8 names through.
    auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7f;
}

std::optional<std::string> PercentDecode(std::string_view text)
{
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            decoded += text[i];
            continue;
        }
        // "%41" gives 4 * 16 + 1 = 65, the letter A. An escape cut short, such as "%4" at the end,
        // gets -1 for the lacking digit and fails the whole text.
        int high = i + 1 < text.size() ? HexDigitValue(text[i + 1]) : -1;
        int low = i + 2 < text.size() ? HexDigitValue(text[i + 2]) : -1;
        if (high < 0 || low < 0)
            return std::nullopt;
        decoded += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return decoded;
}

MediaLocation Rejected(std::string reason)
{
    MediaLocation location;
    location.kind = MediaLocation::Kind::Rejected;
    location.reason = std::move(reason);
    return location;
}

MediaLocation ResolveAssetFile(std::string_view path, const std::filesystem::path& assetsFolder)
{
    auto rest = path.substr(FILE_PREFIX.size());
    if (rest.empty() || rest.front() != '/')
        return Rejected("a file address must not name a host");
    auto encodedName = rest.substr(1);
    // Looked for before decoding, so a name can still contain these characters when written as %3F
    // or %23.
    if (encodedName.find_first_of("?#") != std::string_view::npos)
        return Rejected("a file address must not carry a query or a fragment");
    auto name = PercentDecode(encodedName);
    if (!name)
        return Rejected("broken percent escape");
    if (name->empty())
        return Rejected("no file name");
    if (*name == "." || *name == "..")
        return Rejected("not a file name");
    // Looked for after decoding, so that "..%2Fa.mp4" is caught as well. The bare names "." and
    // ".." hold no separator and need their own check above.
    if (name->find_first_of("/\\") != std::string::npos)
        return Rejected("only a plain file name of the assets folder may be played");
    if (std::any_of(name->begin(), name->end(), IsControl))
        return Rejected("control character in the file name");
    if (assetsFolder.empty())
        return Rejected("no assets folder is set");

    MediaLocation location;
    location.kind = MediaLocation::Kind::AssetFile;
    location.target = (std::filesystem::absolute(assetsFolder) / *name).lexically_normal().string();
    return location;
}

MediaLocation ResolveWebAddress(std::string_view path, std::size_t schemeLength)
{
    if (std::any_of(path.begin(), path.end(), [](char c) { return IsControl(c) || c == ' '; }))
        return Rejected("space or control character in the address");
    auto afterScheme = path.substr(schemeLength);
    auto host = afterScheme.substr(0, afterScheme.find_first_of("/?#"));
    if (host.empty())
        return Rejected("the address has no host");

    MediaLocation location;
    location.kind = MediaLocation::Kind::WebAddress;
    location.target = std::string(path);
    return location;
}

}

MediaLocation MediaLocation::Resolve(std::string_view path, const std::filesystem::path& assetsFolder)
{
    if (StartsWithNoCase(path, FILE_PREFIX))
        return ResolveAssetFile(path, assetsFolder);
    // The number passed is the length of the scheme prefix, so it must change with the literal.
    if (StartsWithNoCase(path, "https://"))
        return ResolveWebAddress(path, 8);
    if (StartsWithNoCase(path, "http://"))
        return ResolveWebAddress(path, 7);
    if (path.empty())
        return Rejected("no path set");
    return Rejected("only file:///NAME of the assets folder and http or https addresses are played");
}

std::string MediaLocation::Printable(std::string_view text)
{
    std::string printable;
    // Exactly 300 bytes are shown whole; 301 give 300 and three dots, for which the 3 is reserved.
    auto length = std::min(text.size(), PRINTABLE_LIMIT);
    printable.reserve(length + 3);
    for (std::size_t i = 0; i < length; ++i)
        printable += IsControl(text[i]) ? '?' : text[i];
    if (text.size() > PRINTABLE_LIMIT)
        printable += "...";
    return printable;
}

}
