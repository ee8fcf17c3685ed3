#include "platform/backends/image_decoding/image_formats.h"

#include <turbojpeg.h>

#include "platform/backends/image_decoding/image_resize.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace orvane::image_formats {

namespace {

struct TurboJpegDeleter {
    void operator()(void* handle) const { tjDestroy(handle); }
};
using TurboJpegHandle = std::unique_ptr<void, TurboJpegDeleter>;

// Turns CMYK as libjpeg hands it out (inverted, the way Adobe writes it) into opaque RGBA in
// place. TurboJPEG does not convert CMYK itself, and print-ready uploads do come as CMYK.
void ConvertInvertedCmykToRgba(std::vector<std::uint8_t>& pixels)
{
    for (std::size_t i = 0; i < pixels.size(); i += Texture::BYTES_PER_PIXEL) {
        const unsigned k = pixels[i + 3];
        for (std::size_t channel = 0; channel < 3; ++channel)
            pixels[i + channel] = static_cast<std::uint8_t>((pixels[i + channel] * k + 127) / 255);
        pixels[i + 3] = 255;
    }
}

// The smallest of libjpeg-turbo's scales (1/8 to 1) at which the picture still covers the place.
tjscalingfactor ScaleFor(int width, int height, const ImageSize& place)
{
    tjscalingfactor whole { 1, 1 };
    if (place.IsFree())
        return whole;
    const double needed = CoveringScale({ width, height }, place);
    int count = 0;
    const tjscalingfactor* factors = tjGetScalingFactors(&count);
    tjscalingfactor best = whole;
    for (int i = 0; factors && i < count; ++i) {
        const double scale = double(factors[i].num) / factors[i].denom;
        if (scale <= 1.0 && scale >= needed && scale < double(best.num) / best.denom)
            best = factors[i];
    }
    return best;
}

}

std::optional<PixelSize> JpegDecodedSize(std::string_view bytes, const ImageSize& place)
{
    TurboJpegHandle decoder(tjInitDecompress());
    int width = 0;
    int height = 0;
    int subsampling = 0;
    int colorspace = 0;
    if (!decoder
        || tjDecompressHeader3(decoder.get(), reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()),
               &width, &height, &subsampling, &colorspace)
            != 0
        || width <= 0 || height <= 0)
        return std::nullopt;
    const tjscalingfactor scale = ScaleFor(width, height, place);
    return PixelSize { TJSCALED(width, scale), TJSCALED(height, scale) };
}

ImageDecodeResult DecodeJpeg(std::string_view bytes, const ImageDecodeLimits& limits, const ImageSize& place)
{
    TurboJpegHandle decoder(tjInitDecompress());
    if (!decoder)
        return ImageDecodeResult::Failure(ImageFormat::Jpeg, ImageFailure::OutOfMemory, tjGetErrorStr2(nullptr));

    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto size = static_cast<unsigned long>(bytes.size());
    int width = 0;
    int height = 0;
    int subsampling = 0;
    int colorspace = 0;
    if (tjDecompressHeader3(decoder.get(), data, size, &width, &height, &subsampling, &colorspace) != 0)
        return ImageDecodeResult::Failure(ImageFormat::Jpeg, ImageFailure::Corrupt, tjGetErrorStr2(decoder.get()));
    if (width <= 0 || height <= 0)
        return ImageDecodeResult::Failure(ImageFormat::Jpeg, ImageFailure::Corrupt, "the header names no size");
    if (auto refused = RefuseOversized(ImageFormat::Jpeg, width, height, limits))
        return std::move(*refused);

    const bool isCmyk = colorspace == TJCS_CMYK || colorspace == TJCS_YCCK;
    const tjscalingfactor scale = ScaleFor(width, height, place);
    width = TJSCALED(width, scale);
    height = TJSCALED(height, scale);
    std::vector<std::uint8_t> pixels(std::size_t(width) * std::size_t(height) * Texture::BYTES_PER_PIXEL);
    // A warning (premature end of data, damaged entropy data) ends the decode: a truncated download
    // must come out as a failure, not as an image whose lower part is grey. The scan limit stops
    // progressive files built to take minutes.
    const int flags = TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS;
    if (tjDecompress2(decoder.get(), data, size, pixels.data(), width, 0, height, isCmyk ? TJPF_CMYK : TJPF_RGBA, flags)
        != 0)
        return ImageDecodeResult::Failure(ImageFormat::Jpeg, ImageFailure::Corrupt, tjGetErrorStr2(decoder.get()));
    if (isCmyk)
        ConvertInvertedCmykToRgba(pixels);
    return ImageDecodeResult::Success(ImageFormat::Jpeg, Texture::FromRgba(width, height, std::move(pixels)));
}

}
