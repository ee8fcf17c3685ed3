#pragma once

#include "platform/core/element.h"
#include "platform/kinds/media_player.h"
#include "scene/scene.h"

#include <stdexcept>
#include <string>

namespace orvane {

// The media player whose pictures the scene draws on the surface at `path`: the concert's at
// "VideoCanvas/_VideoDisplay", the trailer's at "YouTubeFilmOverlay/_Player".
inline MediaPlayer& PlayerDrawnAt(Scene& scene, const std::string& path)
{
    for (auto [element, player] : scene.VideoSurfaces())
        if (element->Path() == path)
            return *player;
    throw std::invalid_argument("the scene draws no video at " + path);
}

}
