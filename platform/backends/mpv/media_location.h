#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace orvane {

// Where a media player path leads. The player hands the engine only what this lets through, so the
// path cannot reach files outside the assets folder or the engine's own special protocols
// (lavfi, edl, memory, fd ...), which would read or run whatever a path names.
struct MediaLocation {
    enum class Kind {
        // "file:///NAME": NAME, percent-decoded, is a plain file name of the assets folder.
        AssetFile,
        // An http or https address with a host, handed to the engine as it is.
        WebAddress,
        Rejected,
    };

    Kind kind = Kind::Rejected;
    // The absolute file path (AssetFile) or the address as given (WebAddress).
    std::string target;
    // Why the path was rejected, for the log.
    std::string reason;

    static MediaLocation Resolve(std::string_view path, const std::filesystem::path& assetsFolder);

    // `text` fit for one log line: control characters shown as '?', cut after 300 characters.
    static std::string Printable(std::string_view text);
};

}
