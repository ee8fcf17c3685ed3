/*
 * Builds immutable textures through FromRgba, which checks sizes before the private constructor
 * runs, so the accessors need no checks of their own.
 */
#include "platform/core/texture.h"

#include <utility>

namespace orvane {

namespace {
constexpr int PLACEHOLDER_SIDE = 8;
constexpr std::uint8_t PLACEHOLDER_GREY = 0x80;
}

Texture::Texture(int width, int height, std::vector<std::uint8_t> pixels)
    : _Width(width)
    , _Height(height)
    , _Pixels(std::move(pixels))
{
}

std::shared_ptr<const Texture> Texture::FromRgba(int width, int height, std::vector<std::uint8_t> pixels)
{
    if (width <= 0 || height <= 0)
        return nullptr;
    // Widening before multiplying keeps large sizes from overflowing int.
    if (pixels.size() != std::size_t(width) * std::size_t(height) * BYTES_PER_PIXEL)
        return nullptr;
    // make_shared cannot reach the private constructor, hence the plain new.
    return std::shared_ptr<const Texture>(new Texture(width, height, std::move(pixels)));
}

std::shared_ptr<const Texture> Texture::Placeholder()
{
    // Built once on first use; initialization of a local static is thread-safe. IsPlaceholder
    // relies on this single address.
    static const std::shared_ptr<const Texture> placeholder = [] {
        std::vector<std::uint8_t> pixels(std::size_t(PLACEHOLDER_SIDE) * PLACEHOLDER_SIDE * BYTES_PER_PIXEL);
        for (std::size_t i = 0; i < pixels.size(); i += BYTES_PER_PIXEL) {
            pixels[i] = pixels[i + 1] = pixels[i + 2] = PLACEHOLDER_GREY;
            pixels[i + 3] = 255;
        }
        return FromRgba(PLACEHOLDER_SIDE, PLACEHOLDER_SIDE, std::move(pixels));
    }();
    return placeholder;
}

std::uint32_t Texture::PixelAt(int x, int y) const
{
    // With width 8, pixel (2, 1) starts at byte (8 + 2) * 4 = 40.
    const auto* p = &_Pixels[(std::size_t(y) * std::size_t(_Width) + std::size_t(x)) * BYTES_PER_PIXEL];
    return Rgba(p[0], p[1], p[2], p[3]);
}

}
