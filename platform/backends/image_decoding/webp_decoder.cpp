/*
 * Decodes a still WebP picture held in memory into a straight-alpha RGBA texture at its full size.
 * The header is read first, so animations and sizes over the limits are turned away before any
 * pixel memory is allocated. The pixels are then decoded straight into a vector that is moved into
 * the texture. Each libwebp error is reported twice: as a failure kind for callers and as a text
 * naming the exact status.
 */
#include "platform/backends/image_decoding/image_formats.h"

#include <webp/decode.h>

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
    return "unknown status";
}

// Statuses without a case of their own count as Corrupt, so a truncated file
// (VP8_STATUS_NOT_ENOUGH_DATA) does too; only StatusText tells it from a bitstream error.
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

}

ImageDecodeResult DecodeWebP(std::string_view bytes, const ImageDecodeLimits& limits)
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
    if (auto refused = RefuseOversized(ImageFormat::WebP, width, height, limits))
        return std::move(*refused);

    // Must not be resized until WebPDecode returns, since the config keeps a raw pointer into it.
    std::vector<std::uint8_t> pixels(std::size_t(width) * std::size_t(height) * Texture::BYTES_PER_PIXEL);
    // MODE_RGBA is straight alpha (MODE_rgbA would premultiply), written into our own buffer.
    config.output.colorspace = MODE_RGBA;
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = pixels.data();
    // Rows are packed without padding: a 300 x 200 picture has a stride of 1200 bytes and a size
    // of 240000.
    config.output.u.RGBA.stride = width * Texture::BYTES_PER_PIXEL;
    config.output.u.RGBA.size = pixels.size();
    const auto status = WebPDecode(data, bytes.size(), &config);
    // Leaves the pixels alone, because is_external_memory marks them as ours; the vector stays
    // their owner.
    WebPFreeDecBuffer(&config.output);
    if (status != VP8_STATUS_OK)
        return ImageDecodeResult::Failure(ImageFormat::WebP, FailureFor(status), StatusText(status));
    return ImageDecodeResult::Success(ImageFormat::WebP, Texture::FromRgba(width, height, std::move(pixels)));
}

}
