#pragma once

#include "platform/core/main_thread_queue.h"
#include "platform/kinds/media_player.h"
#include "platform/backends/mpv/media_player_options.h"

#include <memory>

namespace orvane {

// The app's media player: on libmpv, which is loaded when the first media opens. A build made
// without mpv's headers gives a player whose every media fails with MediaError::EngineFailed.
std::unique_ptr<MediaPlayer> CreateMediaPlayer(MainThreadQueue& queue, MediaPlayerOptions options);

}
