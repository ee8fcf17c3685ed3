#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace orvane {

// Decoded pixels, shared by the content model's texture lookup and the views that draw them.
// Pixels are RGBA, 8 bits per channel, rows top to bottom without padding (stride = width * 4),
// with straight (not premultiplied) alpha: the layout of QImage::Format_RGBA8888.
// A texture never changes after it is made, so one instance may be read from any thread.
class Texture {
public:
    static constexpr int BYTES_PER_PIXEL = 4;

    // Null when the sizes are not positive or the pixel buffer does not hold width * height * 4
    // bytes; a texture that exists is always consistent.
    static std::shared_ptr<const Texture> FromRgba(int width, int height, std::vector<std::uint8_t> pixels);

    // What a view shows for an image that could not be downloaded or decoded: a small square of
    // neutral grey, so its aspect is 1. One shared instance for the whole run.
    static std::shared_ptr<const Texture> Placeholder();
    bool IsPlaceholder() const { return this == Placeholder().get(); }

    int Width() const { return _Width; }
    int Height() const { return _Height; }
    int Stride() const { return _Width * BYTES_PER_PIXEL; }
    // Width divided by height, as the aspect-ratio fitters take it: 1600 x 900 gives 1.7777778f.
    float Aspect() const { return static_cast<float>(_Width) / static_cast<float>(_Height); }

    std::span<const std::uint8_t> Pixels() const { return _Pixels; }
    // The four channels of one pixel, for tests and tools; x and y must lie inside the texture.
    std::uint32_t PixelAt(int x, int y) const;

private:
    Texture(int width, int height, std::vector<std::uint8_t> pixels);

    int _Width;
    int _Height;
    std::vector<std::uint8_t> _Pixels;
};

// Packs four channels the way PixelAt returns them: red in the highest byte, alpha in the lowest.
constexpr std::uint32_t Rgba(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255)
{
    return (std::uint32_t(r) << 24) | (std::uint32_t(g) << 16) | (std::uint32_t(b) << 8) | a;
}

}
