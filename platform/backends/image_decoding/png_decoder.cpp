#include "platform/backends/image_decoding/image_formats.h"

#include <png.h>

#include <optional>
#include <string>
#include <vector>

namespace orvane::image_formats {

namespace {

// Signature (8), chunk length (4), "IHDR" (4), width (4), height (4).
constexpr std::size_t IHDR_TYPE_AT = 12;
constexpr std::size_t IHDR_WIDTH_AT = 16;
constexpr std::size_t IHDR_END = 24;

std::uint32_t BigEndian32(std::string_view bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// The first chunk that claims more bytes than the file has left, as a message. libpng sizes a text
// chunk's buffer by its claim before it finds the file too short: a 229-byte file whose text chunk
// claimed 1.8 GB had it allocate and fill that much. Read from memory, no chunk can be longer than
// what is left, so such a file is refused before libpng reads it.
std::optional<std::string> ChunkLongerThanFile(std::string_view bytes)
{
    constexpr std::size_t SIGNATURE = 8;
    constexpr std::size_t HEADER = 8; // length, type
    constexpr std::size_t CRC = 4;
    for (std::size_t at = SIGNATURE; at + HEADER <= bytes.size();) {
        const std::uint32_t length = BigEndian32(bytes, at);
        const std::string_view type = bytes.substr(at + 4, 4);
        const std::size_t left = bytes.size() - at - HEADER;
        if (length > left)
            return "the " + std::string(type) + " chunk claims " + std::to_string(length) + " bytes where the file has " + std::to_string(left) + " left";
        if (type == "IEND")
            break;
        at += HEADER + length + CRC;
    }
    return std::nullopt;
}

}

std::optional<PixelSize> PngDecodedSize(std::string_view bytes)
{
    if (bytes.size() < IHDR_END || bytes.substr(IHDR_TYPE_AT, 4) != "IHDR")
        return std::nullopt;
    const std::uint32_t width = BigEndian32(bytes, IHDR_WIDTH_AT);
    const std::uint32_t height = BigEndian32(bytes, IHDR_WIDTH_AT + 4);
    if (width == 0 || height == 0 || width > 0x7fffffffu || height > 0x7fffffffu)
        return std::nullopt;
    return PixelSize { int(width), int(height) };
}

namespace {

// Frees libpng's state on every way out; harmless after png_image_finish_read has freed it.
struct PngImageGuard {
    png_image& image;
    ~PngImageGuard() { png_image_free(&image); }
};

}

// libpng's simplified reader keeps its setjmp error handling inside libpng: a damaged file comes
// back as a zero return with a message, and no longjmp ever crosses our C++ frames. It also turns
// every colour type, bit depth, palette and transparency chunk into 8-bit straight RGBA.
ImageDecodeResult DecodePng(std::string_view bytes, const ImageDecodeLimits& limits)
{
    // The size is checked straight from IHDR, which must follow the signature: libpng's reader
    // would first read every chunk up to the pixel data.
    if (bytes.size() >= IHDR_END && bytes.substr(IHDR_TYPE_AT, 4) == "IHDR") {
        if (auto refused = RefuseOversized(
                ImageFormat::Png, BigEndian32(bytes, IHDR_WIDTH_AT), BigEndian32(bytes, IHDR_WIDTH_AT + 4), limits))
            return std::move(*refused);
    }
    if (auto lying = ChunkLongerThanFile(bytes))
        return ImageDecodeResult::Failure(ImageFormat::Png, ImageFailure::Corrupt, *lying);
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    PngImageGuard guard { image };
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        return ImageDecodeResult::Failure(ImageFormat::Png, ImageFailure::Corrupt, image.message);
    if (auto refused = RefuseOversized(ImageFormat::Png, image.width, image.height, limits))
        return std::move(*refused);

    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
        return ImageDecodeResult::Failure(ImageFormat::Png, ImageFailure::Corrupt, image.message);
    return ImageDecodeResult::Success(
        ImageFormat::Png, Texture::FromRgba(int(image.width), int(image.height), std::move(pixels)));
}

}
