#pragma once

// One image decoder on arbitrary bytes, with small limits so that a header claiming a huge image is
// refused rather than allocated: never crashes, and a decoded texture has the pixels it claims.

#include "fuzz/fuzz_support.h"
#include "platform/backends/image_decoding/image_formats.h"
#include "platform/core/texture.h"

namespace orvane::fuzz {

template <typename Decode>
int FuzzImageDecoder(const unsigned char* data, std::size_t size, ImageFormat format, Decode decode)
{
    ImageDecodeLimits limits;
    limits.maxPixels = 4096 * 4096;
    limits.maxSide = 8192;
    std::string_view bytes = Bytes(data, size);
    auto result = decode(bytes, limits);
    if (!result.Succeeded()) {
        Check(result.failure.has_value() && !result.error.empty(), "a failed decode says why");
        Check(result.TextureOrPlaceholder() != nullptr, "a failed decode has a placeholder");
        return 0;
    }
    const auto& texture = *result.texture;
    Check(result.format == format, "the format is the decoder's");
    Check(texture.Width() > 0 && texture.Height() > 0, "a decoded image has pixels");
    Check(texture.Width() <= limits.maxSide && texture.Height() <= limits.maxSide, "the limits hold");
    Check(texture.Pixels().size() == static_cast<std::size_t>(texture.Stride()) * texture.Height(), "the buffer holds every row");
    // The sniffing entry point must agree with the decoder it picks.
    if (SniffImageFormat(bytes) == format)
        Check(DecodeImage(bytes, limits).Succeeded(), "the sniffed decode succeeds too");
    return 0;
}

}
