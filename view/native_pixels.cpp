/*
 * Converts a texture's straight R, G, B, A bytes to premultiplied B, G, R, A in one pass, noting
 * on the way whether every pixel is opaque.
 */
#include "view/native_pixels.h"

#include "platform/core/texture.h"

#include <cstddef>

namespace orvane {

namespace {

// Rounded to nearest, as Qt premultiplies.
std::uint8_t Premultiplied(std::uint8_t channel, std::uint8_t alpha) { return static_cast<std::uint8_t>((channel * alpha + 127) / 255); }

}

std::shared_ptr<const NativePixels> ToNativePixels(const Texture& texture)
{
    auto native = std::make_shared<NativePixels>();
    native->width = texture.Width();
    native->height = texture.Height();
    auto source = texture.Pixels();
    native->bytes.resize(source.size());
    bool opaque = true;
    // Stops before an incomplete last pixel; with no pixels at all, opaque stays true.
    for (std::size_t at = 0; at + 3 < source.size(); at += 4) {
        const std::uint8_t alpha = source[at + 3];
        opaque = opaque && alpha == 255;
        // Red and blue swap places. For example, channel 200 at alpha 128 gives (25600 + 127) /
        // 255 = 100.
        native->bytes[at + 0] = Premultiplied(source[at + 2], alpha);
        native->bytes[at + 1] = Premultiplied(source[at + 1], alpha);
        native->bytes[at + 2] = Premultiplied(source[at + 0], alpha);
        native->bytes[at + 3] = alpha;
    }
    native->opaque = opaque;
    return native;
}

}
