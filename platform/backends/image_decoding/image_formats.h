#pragma once

// The per-format decoders behind DecodeImage. Each reads its header first and asks
// RefuseOversized before it allocates the pixel buffer.

#include "platform/backends/image_decoding/image_decoder.h"

namespace orvane::image_formats {

// A TooLarge failure when width x height breaks the limits, nothing otherwise.
std::optional<ImageDecodeResult> RefuseOversized(
    ImageFormat format, std::uint64_t width, std::uint64_t height, const ImageDecodeLimits& limits);

// Decodes at the smallest scale whose pixels still cover `place` (the whole size when it is free).
ImageDecodeResult DecodeJpeg(std::string_view bytes, const ImageDecodeLimits& limits, const ImageSize& place);
ImageDecodeResult DecodePng(std::string_view bytes, const ImageDecodeLimits& limits);
ImageDecodeResult DecodeWebP(std::string_view bytes, const ImageDecodeLimits& limits);

}
