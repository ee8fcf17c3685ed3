#pragma once

// Encodes images with the same libraries the decoders use, so tests and benchmarks make their own
// inputs instead of shipping binary fixtures.

#include "platform/core/texture.h"

#include <cstdint>
#include <string>
#include <vector>

namespace orvane::test_images {

struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    std::uint32_t PixelAt(int x, int y) const;
};

// Four flat quadrants, colours below, so even a lossy coder keeps each quadrant's centre close.
constexpr std::uint32_t TOP_LEFT = Rgba(200, 30, 30);
constexpr std::uint32_t TOP_RIGHT = Rgba(30, 200, 30);
constexpr std::uint32_t BOTTOM_LEFT = Rgba(30, 30, 200);
// Half transparent: straight alpha keeps its colour, premultiplied would halve it.
constexpr std::uint32_t BOTTOM_RIGHT = Rgba(230, 230, 230, 128);
RgbaImage Quadrants(int width, int height);
// The same with every pixel opaque.
RgbaImage OpaqueQuadrants(int width, int height);
// Smooth gradients with fine noise, compressing roughly like a photograph.
RgbaImage PhotoLike(int width, int height, std::uint32_t seed = 1);

enum class JpegKind { Baseline444, Baseline420, Progressive, Grayscale, Cmyk };
std::string EncodeJpeg(const RgbaImage& image, JpegKind kind = JpegKind::Baseline444, int quality = 95);

enum class PngKind { Rgba, Rgb, Gray, GrayAlpha, Palette, Rgb16 };
std::string EncodePng(const RgbaImage& image, PngKind kind = PngKind::Rgba);
// A PNG signature and a valid IHDR claiming width x height, and nothing else: no pixel data at all.
std::string PngHeaderOnly(std::uint32_t width, std::uint32_t height);

enum class WebPKind { Lossless, Lossy };
std::string EncodeWebP(const RgbaImage& image, WebPKind kind = WebPKind::Lossless, float quality = 90);
std::string EncodeAnimatedWebP(const RgbaImage& first, const RgbaImage& second);
// A RIFF/WEBP file whose extended header (VP8X) claims a canvas of width x height, and no image.
std::string WebPExtendedHeaderOnly(std::uint32_t width, std::uint32_t height);

// Rewrites the frame size in a JPEG's start-of-frame segment; the file keeps its small data.
std::string WithJpegSize(std::string jpeg, std::uint16_t width, std::uint16_t height);

}
