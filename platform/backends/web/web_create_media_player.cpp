#include "platform/backends/mpv/create_media_player.h"
#include "platform/backends/web/web_media_player.h"

namespace orvane {

// In the browser every media plays on a video element of the page.
std::unique_ptr<MediaPlayer> CreateMediaPlayer(MainThreadQueue& queue, MediaPlayerOptions)
{
    return std::make_unique<WebMediaPlayer>(queue);
}

}
