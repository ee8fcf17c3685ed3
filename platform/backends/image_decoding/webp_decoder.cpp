/*
 * Turns WebP bytes into a straight-alpha RGBA texture, and can tell beforehand what size that
 * texture will have. Both entry points pass the header's width and height through the same scaling
 * rule, so for the same bytes and place the announced size and the decoded size agree. Decoding
 * goes from header checks to the size limits, then to the pixel buffer and libwebp; a failure on
 * the way returns a result with a kind and a text.
 */
#include "platform/backends/image_decoding/image_formats.h"
#include "platform/backends/image_decoding/image_resize.h"

#include <webp/decode.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace orvane::image_formats {

namespace {

std::string_view StatusText(VP8StatusCode status)
{
    switch (status) {
    case VP8_STATUS_OK:
        return "ok";
    case VP8_STATUS_OUT_OF_MEMORY:
        return "out of memory";
    case VP8_STATUS_INVALID_PARAM:
        return "invalid parameter";
    case VP8_STATUS_BITSTREAM_ERROR:
        return "bitstream error";
    case VP8_STATUS_UNSUPPORTED_FEATURE:
        return "unsupported feature";
    case VP8_STATUS_SUSPENDED:
        return "suspended";
    case VP8_STATUS_USER_ABORT:
        return "aborted";
    case VP8_STATUS_NOT_ENOUGH_DATA:
        return "not enough data (truncated)";
    }
    // Reached only by a value outside the enumerators; without a default label the compiler can
    // warn when a status has no case.
    return "unknown status";
}

// Truncated data and a broken bitstream both land in the default and count as corrupt; only memory
// and feature problems keep a kind of their own.
ImageFailure FailureFor(VP8StatusCode status)
{
    switch (status) {
    case VP8_STATUS_OUT_OF_MEMORY:
        return ImageFailure::OutOfMemory;
    case VP8_STATUS_UNSUPPORTED_FEATURE:
        return ImageFailure::Unsupported;
    default:
        return ImageFailure::Corrupt;
    }
}

// libwebp scales while it decodes, so a picture for a small place never exists at its full size.
PixelSize ScaledSize(PixelSize source, const ImageSize& place)
{
    const double scale = CoveringScale(source, place);
    // Never enlarges: a source no bigger than needed is decoded at its own size.
    if (scale >= 1.0)
        return source;
    // Uncropped, the scaled picture is the placed one itself; cropped, it is what still covers the crop.
    const PlaceGeometry geometry = GeometryFor(source, place);
    if (geometry.cropWidth == source.width && geometry.cropHeight == source.height)
        return geometry.out;
    // Rounds up so that the crop stays covered: 100.2 becomes 101. The small subtraction keeps
    // floating-point noise from adding a pixel, so 100.0000001 stays 100, and a very thin side
    // still gets one pixel.
    auto covering = [scale](int side) { return std::max(1, int(std::ceil(side * scale - 1e-6))); };
    return { covering(source.width), covering(source.height) };
}

}

std::optional<PixelSize> WebPDecodedSize(std::string_view bytes, const ImageSize& place)
{
    int width = 0;
    int height = 0;
    // Reads only the header, so a size returned here does not promise that the pixels will decode.
    if (!WebPGetInfo(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), &width, &height) || width <= 0 || height <= 0)
        return std::nullopt;
    return ScaledSize({ width, height }, place);
}

ImageDecodeResult DecodeWebP(std::string_view bytes, const ImageDecodeLimits& limits, const ImageSize& place)
{
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config))
        return ImageDecodeResult::Failure(ImageFormat::WebP, ImageFailure::Unsupported, "decoder version mismatch");

    const auto featuresStatus = WebPGetFeatures(data, bytes.size(), &config.input);
    if (featuresStatus != VP8_STATUS_OK)
        return ImageDecodeResult::Failure(ImageFormat::WebP, FailureFor(featuresStatus), StatusText(featuresStatus));
    if (config.input.has_animation)
        return ImageDecodeResult::Failure(
            ImageFormat::WebP, ImageFailure::Unsupported, "animated images are not shown");
    const int width = config.input.width;
    const int height = config.input.height;
    if (width <= 0 || height <= 0)
        return ImageDecodeResult::Failure(ImageFormat::WebP, ImageFailure::Corrupt, "the header names no size");
    // Judged on the source size, not the scaled one, and before the pixel buffer is allocated.
    if (auto refused = RefuseOversized(ImageFormat::WebP, width, height, limits))
        return std::move(*refused);

    const PixelSize out = ScaledSize({ width, height }, place);
    if (out.width != width || out.height != height) {
        config.options.use_scaling = 1;
        config.options.scaled_width = out.width;
        config.options.scaled_height = out.height;
    }
    // Widened to size_t before multiplying, so the product is not computed in int.
    std::vector<std::uint8_t> pixels(std::size_t(out.width) * std::size_t(out.height) * Texture::BYTES_PER_PIXEL);
    // MODE_RGBA is straight alpha (MODE_rgbA would premultiply), written into our own buffer.
    config.output.colorspace = MODE_RGBA;
    // With external memory libwebp writes into the vector and does not free it; the vector must
    // keep its size until the decode is over.
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = pixels.data();
    config.output.u.RGBA.stride = out.width * Texture::BYTES_PER_PIXEL;
    config.output.u.RGBA.size = pixels.size();
    const auto status = WebPDecode(data, bytes.size(), &config);
    // Runs before the status is looked at, so success and failure both release what libwebp
    // allocated; the pixels stay with the vector.
    WebPFreeDecBuffer(&config.output);
    if (status != VP8_STATUS_OK)
        return ImageDecodeResult::Failure(ImageFormat::WebP, FailureFor(status), StatusText(status));
    return ImageDecodeResult::Success(ImageFormat::WebP, Texture::FromRgba(out.width, out.height, std::move(pixels)));
}

}
