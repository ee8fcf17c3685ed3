#pragma once

// The per-format decoders behind DecodeImage. Each reads its header first and asks
// RefuseOversized before it allocates the pixel buffer.

#include "platform/backends/image_decoding/image_decoder.h"

namespace orvane::image_formats {

// A TooLarge failure when width x height breaks the limits, nothing otherwise.
std::optional<ImageDecodeResult> RefuseOversized(
    ImageFormat format, std::uint64_t width, std::uint64_t height, const ImageDecodeLimits& limits);

// JPEG and WebP decode at the smallest scale whose pixels still cover `place` (the whole size when
// it is free); PNG has no scaled decode and always comes whole.
ImageDecodeResult DecodeJpeg(std::string_view bytes, const ImageDecodeLimits& limits, const ImageSize& place);
ImageDecodeResult DecodePng(std::string_view bytes, const ImageDecodeLimits& limits);
ImageDecodeResult DecodeWebP(std::string_view bytes, const ImageDecodeLimits& limits, const ImageSize& place);

// The size each decoder above gives its pixels for `place`, from the header alone; none when the
// header cannot be read.
std::optional<PixelSize> JpegDecodedSize(std::string_view bytes, const ImageSize& place);
std::optional<PixelSize> PngDecodedSize(std::string_view bytes);
std::optional<PixelSize> WebPDecodedSize(std::string_view bytes, const ImageSize& place);

// The share of a picture of `source` pixels that still covers `place`: 1 for a free place or a place
// as large as the picture.
double CoveringScale(PixelSize source, const ImageSize& place);

}
