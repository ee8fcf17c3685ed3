/*
 * Builds the mpv player behind the MediaPlayer interface, so callers include no mpv header.
 */
#include "platform/backends/mpv/create_media_player.h"

#include "platform/backends/mpv/mpv_media_player.h"

namespace orvane {

std::unique_ptr<MediaPlayer> CreateMediaPlayer(MainThreadQueue& queue, MediaPlayerOptions options)
{
    return std::make_unique<MpvMediaPlayer>(queue, std::move(options));
}

}
