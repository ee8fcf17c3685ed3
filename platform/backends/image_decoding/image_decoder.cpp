/*
 * Turns encoded bytes into a texture or a described failure. DecodeImage picks the decoder from
 * the leading bytes, lets it decode at a reduced scale where the format can, and then crops and
 * resamples the result to the requested place. DecodeMemoryBytes follows the same path on header
 * sizes alone, so the two must change together. The functions share no mutable state.
 */
#include "platform/backends/image_decoding/image_decoder.h"

#include "platform/backends/image_decoding/image_formats.h"
#include "platform/backends/image_decoding/image_resize.h"

#include <algorithm>
#include <cstdio>
#include <new>

namespace orvane {

namespace {

// Neither signature contains a zero byte, so a string_view built from the literal keeps its full
// length: 3 bytes here, 8 for PNG.
constexpr std::string_view JPEG_MAGIC = "\xFF\xD8\xFF";
constexpr std::string_view PNG_MAGIC = "\x89PNG\r\n\x1A\n";
constexpr std::size_t MAGIC_BYTES_SHOWN = 8;

// "3c 21 44 4f 43 54 59 50": enough to tell an HTML error page or a GIF from an image.
std::string FirstBytesInHex(std::string_view bytes)
{
    std::string text;
    for (std::size_t i = 0; i < std::min(bytes.size(), MAGIC_BYTES_SHOWN); ++i) {
        // Room for a space, two digits and the terminator. The unsigned char cast below keeps a
        // byte such as 0xFF from being sign-extended and printed as ffffffff.
        char byte[4];
        std::snprintf(byte, sizeof byte, i == 0 ? "%02x" : " %02x", static_cast<unsigned char>(bytes[i]));
        text += byte;
    }
    return text;
}

}

std::string_view ImageFormatName(ImageFormat format)
{
    switch (format) {
    case ImageFormat::Jpeg:
        return "JPEG";
    case ImageFormat::Png:
        return "PNG";
    case ImageFormat::WebP:
        return "WebP";
    case ImageFormat::Unknown:
        break;
    }
    return "unknown";
}

std::string_view ImageFailureName(ImageFailure failure)
{
    switch (failure) {
    case ImageFailure::UnknownFormat:
        return "UnknownFormat";
    case ImageFailure::Corrupt:
        return "Corrupt";
    case ImageFailure::TooLarge:
        return "TooLarge";
    case ImageFailure::Unsupported:
        return "Unsupported";
    case ImageFailure::OutOfMemory:
        return "OutOfMemory";
    }
    return "Unknown";
}

ImageFormat SniffImageFormat(std::string_view bytes)
{
    if (bytes.starts_with(JPEG_MAGIC))
        return ImageFormat::Jpeg;
    if (bytes.starts_with(PNG_MAGIC))
        return ImageFormat::Png;
    // RIFF is a container that other kinds of file use too, so the tag at offset 8 decides. The
    // four bytes between the tags are the container's length and are not checked here.
    if (bytes.size() >= 12 && bytes.substr(0, 4) == "RIFF" && bytes.substr(8, 4) == "WEBP")
        return ImageFormat::WebP;
    return ImageFormat::Unknown;
}

std::shared_ptr<const Texture> ImageDecodeResult::TextureOrPlaceholder() const
{
    return texture ? texture : Texture::Placeholder();
}

ImageDecodeResult ImageDecodeResult::Success(ImageFormat format, std::shared_ptr<const Texture> texture)
{
    ImageDecodeResult result;
    result.format = format;
    result.texture = std::move(texture);
    return result;
}

ImageDecodeResult ImageDecodeResult::Failure(ImageFormat format, ImageFailure failure, std::string_view detail)
{
    ImageDecodeResult result;
    result.format = format;
    result.failure = failure;
    result.error = std::string(ImageFailureName(failure)) + ": ";
    if (format != ImageFormat::Unknown)
        result.error += std::string(ImageFormatName(format)) + ": ";
    result.error += detail;
    return result;
}

namespace image_formats {

std::optional<ImageDecodeResult> RefuseOversized(
    ImageFormat format, std::uint64_t width, std::uint64_t height, const ImageDecodeLimits& limits)
{
    const auto size = std::to_string(width) + "x" + std::to_string(height);
    // Both limits are inclusive. Testing the sides first also bounds the product below, so it
    // cannot wrap in 64 bits. With the defaults, 16384x4096 is exactly 67108864 pixels and passes,
    // while 16384x4097 is refused by the pixel count.
    if (width > std::uint64_t(limits.maxSide) || height > std::uint64_t(limits.maxSide))
        return ImageDecodeResult::Failure(format, ImageFailure::TooLarge,
            size + " exceeds the limit of " + std::to_string(limits.maxSide) + " pixels per side");
    if (width * height > limits.maxPixels)
        return ImageDecodeResult::Failure(format, ImageFailure::TooLarge,
            size + " exceeds the limit of " + std::to_string(limits.maxPixels) + " pixels");
    return std::nullopt;
}

double CoveringScale(PixelSize source, const ImageSize& place)
{
    if (place.IsFree())
        return 1.0;
    const PlaceGeometry geometry = GeometryFor(source, place);
    // The larger ratio is needed for both sides to cover the output, and the cap at 1 rules out
    // enlarging. A 3000x3000 crop shown at 400x400 gives 0.133, so a JPEG cannot use 1/8 (0.125)
    // and takes the next larger scale.
    return std::min(1.0, std::max(double(geometry.out.width) / geometry.cropWidth, double(geometry.out.height) / geometry.cropHeight));
}

}

namespace {

ImageDecodeResult DecodeWhole(std::string_view bytes, ImageFormat format, const ImageDecodeLimits& limits, const ImageSize& place)
{
    switch (format) {
    case ImageFormat::Jpeg:
        return image_formats::DecodeJpeg(bytes, limits, place);
    case ImageFormat::Png:
        return image_formats::DecodePng(bytes, limits);
    case ImageFormat::WebP:
        return image_formats::DecodeWebP(bytes, limits, place);
    case ImageFormat::Unknown:
        break;
    }
    return ImageDecodeResult::Failure(format, ImageFailure::UnknownFormat, "");
}

// The decoded picture brought to the place: cropped for Fill, resampled to SizeInPlace.
ImageDecodeResult ToPlace(ImageDecodeResult decoded, const ImageSize& place)
{
    // A failed result has no texture, so it must leave before the size is read below.
    if (!decoded.Succeeded() || place.IsFree())
        return decoded;
    const PixelSize size { decoded.texture->Width(), decoded.texture->Height() };
    // Computed from the decoded size, not the header's, because a JPEG or WebP may already have
    // been scaled down.
    const PlaceGeometry geometry = GeometryFor(size, place);
    // An exact match keeps the texture and spares a second pixel buffer.
    if (geometry.out == size && geometry.cropWidth == size.width && geometry.cropHeight == size.height)
        return decoded;
    auto placed = ResampleArea(decoded.texture->Pixels(), size, geometry);
    if (!placed)
        return ImageDecodeResult::Failure(decoded.format, ImageFailure::Corrupt, "the picture could not be resized");
    return ImageDecodeResult::Success(decoded.format, std::move(placed));
}

}

std::uint64_t DecodeMemoryBytes(std::string_view bytes, const ImageSize& place)
{
    std::optional<PixelSize> decoded;
    switch (SniffImageFormat(bytes)) {
    case ImageFormat::Jpeg:
        decoded = image_formats::JpegDecodedSize(bytes, place);
        break;
    case ImageFormat::Png:
        decoded = image_formats::PngDecodedSize(bytes);
        break;
    case ImageFormat::WebP:
        decoded = image_formats::WebPDecodedSize(bytes, place);
        break;
    case ImageFormat::Unknown:
        break;
    }
    if (!decoded)
        return 0;
    // Widened before multiplying, since no limits have been applied to these header sizes:
    // 50000x50000 would already overflow an int.
    auto pixels = [](PixelSize size) { return std::uint64_t(size.width) * std::uint64_t(size.height) * Texture::BYTES_PER_PIXEL; };
    std::uint64_t total = pixels(*decoded);
    // A 4000x3000 PNG shown at 400x300 counts 48000000 + 480000 bytes. The second part is added
    // even when ToPlace would return the decoded texture as it is, so the sum can be too high.
    if (!place.IsFree())
        total += pixels(GeometryFor(*decoded, place).out);
    return total;
}

ImageDecodeResult DecodeImage(std::string_view bytes, const ImageDecodeLimits& limits, const ImageSize& place)
{
    const auto format = SniffImageFormat(bytes);
    // Covers the resampling as well as the decoding. An allocation failure escaping from here on a
    // pool worker would end the process.
    try {
        if (format != ImageFormat::Unknown)
            return ToPlace(DecodeWhole(bytes, format, limits, place), place);
    } catch (const std::bad_alloc&) {
        return ImageDecodeResult::Failure(format, ImageFailure::OutOfMemory, "the pixel buffer could not be allocated");
    }
    // Only unknown formats get this far. Empty data has no bytes to show in hex, so it gets its
    // own message.
    if (bytes.empty())
        return ImageDecodeResult::Failure(format, ImageFailure::UnknownFormat, "no data");
    return ImageDecodeResult::Failure(
        format, ImageFailure::UnknownFormat, "data starts with " + FirstBytesInHex(bytes));
}

}
