#pragma once

#include "platform/core/log.h"

#include <filesystem>

namespace orvane {

// Sends what the sound libraries below mpv print on their own to where it belongs: ALSA's
// messages (its probing of cards that are not there) become debug lines under the prefix "alsa";
// PipeWire's client library, which writes to stderr, writes to pipewire.log in the data folder
// instead, unless the terminal shows debug lines or the user chose PipeWire's log settings.
// Call once, before the media player starts.
void RouteLibraryLogs(const std::filesystem::path& dataFolder, LogLevel terminalLevel);

}
