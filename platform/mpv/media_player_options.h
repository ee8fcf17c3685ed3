#pragma once

#include <filesystem>
#include <string>

namespace orvane {

// How the app's media players are set up.
struct MediaPlayerOptions {
    // Where "file:///NAME" looks for NAME; while empty, no file is played.
    std::filesystem::path assetsFolder;
    // mpv's audio output driver: empty for the system's default, "null" to play silently.
    std::string audioOutput;
    // Whether watch pages may be resolved through mpv's stream resolver hook.
    bool resolveWebPages = true;
    // The certificates a stream's server must chain to (PEM), as the HTTP client trusts them;
    // empty for the system store.
    std::string trustedCertificates;
};

}
