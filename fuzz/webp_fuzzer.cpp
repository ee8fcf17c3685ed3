// The WebP decoder on arbitrary bytes, with small limits so that a header claiming a huge image is
// refused rather than allocated: never crashes, and a decoded texture has the pixels it claims.

#include "fuzz/fuzz_support.h"
#include "platform/images/image_formats.h"
#include "platform/texture.h"

using namespace orvane;

ORVANE_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    ImageDecodeLimits limits;
    limits.maxPixels = 4096 * 4096;
    limits.maxSide = 8192;
    std::string_view bytes = fuzz::Bytes(data, size);
    auto result = image_formats::DecodeWebP(bytes, limits);
    if (!result.Succeeded()) {
        fuzz::Check(result.failure.has_value() && !result.error.empty(), "a failed decode says why");
        fuzz::Check(result.TextureOrPlaceholder() != nullptr, "a failed decode has a placeholder");
        return 0;
    }
    const auto& texture = *result.texture;
    fuzz::Check(result.format == ImageFormat::WebP, "the format is the decoder's");
    fuzz::Check(texture.Width() > 0 && texture.Height() > 0, "a decoded image has pixels");
    fuzz::Check(texture.Width() <= limits.maxSide && texture.Height() <= limits.maxSide, "the limits hold");
    fuzz::Check(texture.Pixels().size() == static_cast<std::size_t>(texture.Stride()) * texture.Height(),
        "the buffer holds every row");
    // The sniffing entry point must agree with the decoder it picks.
    if (SniffImageFormat(bytes) == ImageFormat::WebP)
        fuzz::Check(DecodeImage(bytes, limits).Succeeded(), "the sniffed decode succeeds too");
    return 0;
}
