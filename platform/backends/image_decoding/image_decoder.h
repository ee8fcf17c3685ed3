#pragma once

#include "platform/core/image_size.h"
#include "platform/core/texture.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace orvane {

// What the first bytes say an image is. The address an image came from never decides this: a
// server may serve a PNG under ".jpg", or an HTML error page under either.
enum class ImageFormat { Unknown, Jpeg, Png, WebP };

std::string_view ImageFormatName(ImageFormat format);
ImageFormat SniffImageFormat(std::string_view bytes);

enum class ImageFailure {
    // Not JPEG, PNG or WebP by its first bytes (empty data included).
    UnknownFormat,
    // Damaged, truncated or inconsistent data, as the format's decoder reported it.
    Corrupt,
    // The header names more pixels than the limits allow; nothing was decoded.
    TooLarge,
    // A valid file of a kind the app does not show (an animated WebP).
    Unsupported,
    // The pixel buffer could not be allocated.
    OutOfMemory,
};

std::string_view ImageFailureName(ImageFailure failure);

// Images above these are refused after their header is read and before any pixel is decoded, so a
// small file claiming a huge size costs neither time nor memory.
struct ImageDecodeLimits {
    static constexpr std::uint64_t DEFAULT_MAX_PIXELS = 64ull * 1024 * 1024;
    static constexpr int DEFAULT_MAX_SIDE = 16384;
    // The pixels of all decodes in flight at once (see ImageDecodePool): a gallery of normal
    // pictures decodes four at a time within it; one huge picture decodes alone.
    static constexpr std::uint64_t DEFAULT_MAX_BYTES_IN_FLIGHT = 128ull * 1024 * 1024;

    std::uint64_t maxPixels = DEFAULT_MAX_PIXELS;
    int maxSide = DEFAULT_MAX_SIDE;
    std::uint64_t maxBytesInFlight = DEFAULT_MAX_BYTES_IN_FLIGHT;
};

struct ImageDecodeResult {
    // Set on success, null on failure.
    std::shared_ptr<const Texture> texture;
    ImageFormat format = ImageFormat::Unknown;
    std::optional<ImageFailure> failure;
    // On failure: the failure's name and what the decoder said, ready for a log line
    // ("Corrupt: JPEG: Premature end of JPEG file"). Empty on success.
    std::string error;

    bool Succeeded() const { return texture != nullptr; }
    // The decoded texture, or the shared placeholder for a failed image.
    std::shared_ptr<const Texture> TextureOrPlaceholder() const;

    static ImageDecodeResult Success(ImageFormat format, std::shared_ptr<const Texture> texture);
    static ImageDecodeResult Failure(ImageFormat format, ImageFailure failure, std::string_view detail);
};

// Decodes JPEG, PNG or WebP data into an RGBA texture (see Texture for the layout). Never throws;
// damaged data of any kind gives a failure. Safe to call from several threads at once.
//
// With a `place`, the texture comes out at the place's size (SizeInPlace), never at the picture's
// own: a JPEG is decoded at the smallest of libjpeg-turbo's scales that still covers the place, a
// WebP at just the size that covers it (libwebp scales as it decodes), then cropped (Fill) and
// resampled with an area filter; a PNG is decoded whole first. The limits
// apply to the picture's own size, as its header gives it.
ImageDecodeResult DecodeImage(std::string_view bytes, const ImageDecodeLimits& limits = {}, const ImageSize& place = {});

// The pixel memory DecodeImage of `bytes` for `place` holds at its height, from the header alone:
// the picture at the scale its format decodes at, plus the picture at the place's size. 0 when no
// header can be read (that decode fails at once).
std::uint64_t DecodeMemoryBytes(std::string_view bytes, const ImageSize& place = {});

}
