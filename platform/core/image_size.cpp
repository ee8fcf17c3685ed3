/*
 * Works out the pixel size a picture ends up with in a given place, and the text form of such a
 * place. Unusable sources are settled before a scale is computed, so the divisions never meet a
 * zero.
 */
#include "platform/core/image_size.h"

#include <algorithm>
#include <cmath>

namespace orvane {

std::string ImageSize::Text() const
{
    return std::to_string(width) + "x" + std::to_string(height) + (fit == ImageFit::Fill ? " fill" : " within");
}

PixelSize SizeInPlace(PixelSize source, const ImageSize& place)
{
    if (source.width <= 0 || source.height <= 0)
        return { 1, 1 };
    if (place.IsFree())
        return source;
    const double sx = double(place.width) / source.width;
    const double sy = double(place.height) / source.height;
    if (place.fit == ImageFit::Fill) {
        if (place.width > 0 && place.height > 0)
            return { place.width, place.height };
        // One free side: fill the given one and keep the proportions.
        const double scale = place.width > 0 ? sx : sy;
        return { std::max(1, int(std::lround(source.width * scale))), std::max(1, int(std::lround(source.height * scale))) };
    }
    // Starting at 1 rules out enlarging, and the smaller scale wins: 4000 x 3000 in 1000 x 600
    // takes min(0.25, 0.2) and gives 800 x 600.
    double scale = 1.0;
    if (place.width > 0)
        scale = std::min(scale, sx);
    if (place.height > 0)
        scale = std::min(scale, sy);
    return { std::max(1, int(std::lround(source.width * scale))), std::max(1, int(std::lround(source.height * scale))) };
}

}
