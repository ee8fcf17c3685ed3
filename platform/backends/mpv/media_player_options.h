#pragma once

#include <filesystem>
#include <string>

namespace orvane {

class FrameLoop;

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
    // The frame loop whose clock the picture follows (driver runs on the virtual clock): the player
    // then shows, each frame, the picture of the time it has played, and the clock waits for it.
    // Null: the media plays on mpv's own clock, in real time.
    FrameLoop* clock = nullptr;
};

}
