/*
 * Makes the pictures and encoded files that the image tests feed to the decoder. Generators fill
 * an RGBA buffer with flat quadrants or with noisy gradients, and encoders turn such a buffer into
 * JPEG, PNG or WebP bytes through the usual libraries. Other functions write bare headers by hand
 * or patch the size in a finished JPEG, for files that claim dimensions their data does not have.
 * Pixels are rows from the top without padding, four bytes each in the order red, green, blue,
 * alpha. An encoding that the library reports as failed throws, which ends the test.
 */
#include "tests/platform/backends/image_decoding/test_image_encoder.h"

#include <png.h>
#include <turbojpeg.h>
#include <webp/encode.h>
#include <webp/mux.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <stdexcept>

namespace orvane::test_images {

namespace {

// Writes one pixel, red first. The index counts bytes, not pixels, so callers multiply by four.
void Put(std::vector<std::uint8_t>& pixels, std::size_t at, std::uint32_t rgba)
{
    pixels[at] = std::uint8_t(rgba >> 24);
    pixels[at + 1] = std::uint8_t(rgba >> 16);
    pixels[at + 2] = std::uint8_t(rgba >> 8);
    pixels[at + 3] = std::uint8_t(rgba);
}

// PNG stores its numbers with the highest byte first: 13 becomes 00 00 00 0D.
void AppendBigEndian32(std::string& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out += char((value >> shift) & 0xFF);
}

// WebP stores its numbers with the lowest byte first and has 3-byte fields, hence the byte count.
// 19999 (0x4E1F) in 3 bytes becomes 1F 4E 00.
void AppendLittleEndian(std::string& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out += char((value >> (8 * i)) & 0xFF);
}

// Channels of the image in another layout, one sample per byte.
std::vector<std::uint8_t> Channels(const RgbaImage& image, std::initializer_list<int> channels)
{
    // Samples follow the order of the channel list, so { 0, 3 } gives red and alpha in turn. The
    // reserved size is enough for up to four channels.
    std::vector<std::uint8_t> out;
    out.reserve(image.pixels.size());
    for (std::size_t i = 0; i < image.pixels.size(); i += 4)
        for (int channel : channels)
            out.push_back(image.pixels[i + std::size_t(channel)]);
    return out;
}

std::uint16_t SrgbToLinear16(std::uint8_t value)
{
    // The sRGB curve has a straight part near black and a power curve above it. 10 / 255 = 0.039
    // still lies on the straight part and gives 199 of 65535, while 11 / 255 = 0.043 is already on
    // the curve. 255 maps to 65535.
    const double c = value / 255.0;
    const double linear = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    return std::uint16_t(std::lround(linear * 65535));
}

}

std::uint32_t RgbaImage::PixelAt(int x, int y) const
{
    // Coordinates are not checked, so they must lie inside the image. At width 4, pixel (1, 2)
    // starts at byte (2 x 4 + 1) x 4 = 36.
    const auto* p = &pixels[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4];
    return Rgba(p[0], p[1], p[2], p[3]);
}

RgbaImage Quadrants(int width, int height)
{
    RgbaImage image { width, height, std::vector<std::uint8_t>(std::size_t(width) * std::size_t(height) * 4) };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The halves come from integer division, so an odd size gives the extra column or row
            // to the right or bottom: width 5 splits into 2 and 3. Tests with exact sample points
            // use even sizes.
            const bool right = x >= width / 2;
            const bool bottom = y >= height / 2;
            const auto colour = bottom ? (right ? BOTTOM_RIGHT : BOTTOM_LEFT) : (right ? TOP_RIGHT : TOP_LEFT);
            Put(image.pixels, (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4, colour);
        }
    return image;
}

RgbaImage OpaqueQuadrants(int width, int height)
{
    auto image = Quadrants(width, height);
    // Alpha is every fourth byte, starting at index 3.
    for (std::size_t i = 3; i < image.pixels.size(); i += 4)
        image.pixels[i] = 255;
    return image;
}

RgbaImage PhotoLike(int width, int height, std::uint32_t seed)
{
    RgbaImage image { width, height, std::vector<std::uint8_t>(std::size_t(width) * std::size_t(height) * 4) };
    // The seed repeats the picture within one build. Other standard libraries may turn the same
    // random numbers into different noise, so tests should not expect particular pixel values.
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> noise(-12, 12);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const double u = double(x) / width, v = double(y) / height;
            // The clamp comes before the narrowing: a base of 255 with noise of 12 gives 267,
            // which would otherwise wrap round to 11.
            auto channel = [&](double base) { return std::uint8_t(std::clamp(int(base) + noise(random), 0, 255)); };
            Put(image.pixels, (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4,
                Rgba(channel(255 * u), channel(128 + 100 * std::sin(9 * v + 3 * u)),
                    channel(255 * (1 - v) * (0.5 + u / 2))));
        }
    return image;
}

std::string EncodeJpeg(const RgbaImage& image, JpegKind kind, int quality)
{
    tjhandle encoder = tjInitCompress();
    // Starting from a null pointer makes TurboJPEG allocate the output itself, so it has to be
    // released with tjFree.
    unsigned char* out = nullptr;
    unsigned long size = 0;
    int result = 0;
    if (kind == JpegKind::Cmyk) {
        // libjpeg's CMYK is inverted (255 = no ink): c = 255 - cyan ink, k = 255 - black ink.
        std::vector<std::uint8_t> cmyk(image.pixels.size());
        for (std::size_t i = 0; i < cmyk.size(); i += 4) {
            const int r = image.pixels[i], g = image.pixels[i + 1], b = image.pixels[i + 2];
            // The largest channel becomes the black sample and the others are scaled against it,
            // so decoding multiplies them back. Red 200, green 100, blue 50 gives 255, 127, 63,
            // 200, and 127 x 200 / 255 is again about 100. Pure black has k = 0 and is handled
            // apart to avoid dividing by zero.
            const int k = std::max({ r, g, b });
            cmyk[i] = std::uint8_t(k == 0 ? 0 : r * 255 / k);
            cmyk[i + 1] = std::uint8_t(k == 0 ? 0 : g * 255 / k);
            cmyk[i + 2] = std::uint8_t(k == 0 ? 0 : b * 255 / k);
            cmyk[i + 3] = std::uint8_t(k);
        }
        result = tjCompress2(
            encoder, cmyk.data(), image.width, 0, image.height, TJPF_CMYK, &out, &size, TJSAMP_444, quality, 0);
    } else {
        const int subsampling = kind == JpegKind::Baseline420 ? TJSAMP_420
            : kind == JpegKind::Grayscale                     ? TJSAMP_GRAY
                                                              : TJSAMP_444;
        const int flags = kind == JpegKind::Progressive ? TJFLAG_PROGRESSIVE : 0;
        // A pitch of 0 means rows without padding. The alpha byte is skipped, as JPEG has no place
        // for it.
        result = tjCompress2(encoder, image.pixels.data(), image.width, 0, image.height, TJPF_RGBA, &out, &size,
            subsampling, quality, flags);
    }
    if (result != 0)
        throw std::runtime_error(tjGetErrorStr2(encoder));
    // The bytes are copied out before the library's buffer is released.
    std::string jpeg(reinterpret_cast<const char*>(out), size);
    tjFree(out);
    tjDestroy(encoder);
    return jpeg;
}

std::string EncodePng(const RgbaImage& image, PngKind kind)
{
    // libpng's simplified interface needs the structure zeroed before its version is set.
    png_image png {};
    png.version = PNG_IMAGE_VERSION;
    png.width = png_uint_32(image.width);
    png.height = png_uint_32(image.height);
    // These buffers are declared outside the switch because the buffer pointer refers into one of
    // them until the second write call is done.
    std::vector<std::uint8_t> samples;
    std::vector<std::uint16_t> wide;
    std::vector<std::uint8_t> colormap;
    const void* buffer = nullptr;
    switch (kind) {
    case PngKind::Rgba:
        png.format = PNG_FORMAT_RGBA;
        buffer = image.pixels.data();
        break;
    case PngKind::Rgb:
        png.format = PNG_FORMAT_RGB;
        buffer = (samples = Channels(image, { 0, 1, 2 })).data();
        break;
    case PngKind::Gray:
        png.format = PNG_FORMAT_GRAY;
        buffer = (samples = Channels(image, { 0 })).data();
        break;
    case PngKind::GrayAlpha:
        png.format = PNG_FORMAT_GA;
        buffer = (samples = Channels(image, { 0, 3 })).data();
        break;
    case PngKind::Palette: {
        // One palette entry per distinct colour, in order of first appearance.
        png.format = PNG_FORMAT_RGBA | PNG_FORMAT_FLAG_COLORMAP;
        // Indexes are single bytes, so the picture may have at most 256 distinct colours. The
        // quadrant pictures have no more than four.
        std::vector<std::uint32_t> palette;
        for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
            const auto colour
                = image.PixelAt(int((i / 4) % std::size_t(image.width)), int((i / 4) / std::size_t(image.width)));
            auto found = std::find(palette.begin(), palette.end(), colour);
            if (found == palette.end())
                found = palette.insert(palette.end(), colour);
            samples.push_back(std::uint8_t(found - palette.begin()));
        }
        // The entries are written as red, green, blue, alpha, the order the colormap format above
        // announces.
        for (auto colour : palette)
            for (int shift = 24; shift >= 0; shift -= 8)
                colormap.push_back(std::uint8_t(colour >> shift));
        png.colormap_entries = png_uint_32(palette.size());
        buffer = samples.data();
        break;
    }
    case PngKind::Rgb16:
        // 16-bit samples are linear light in libpng's simplified writer.
        png.format = PNG_FORMAT_RGB | PNG_FORMAT_FLAG_LINEAR;
        for (auto sample : Channels(image, { 0, 1, 2 }))
            wide.push_back(SrgbToLinear16(sample));
        buffer = wide.data();
        break;
    }
    png_alloc_size_t size = 0;
    // With a null destination, this call only reports the size needed. The second call then writes
    // into a string of that size.
    if (!png_image_write_to_memory(&png, nullptr, &size, 0, buffer, 0, colormap.empty() ? nullptr : colormap.data()))
        throw std::runtime_error(png.message);
    std::string out(size, '\0');
    if (!png_image_write_to_memory(&png, out.data(), &size, 0, buffer, 0, colormap.empty() ? nullptr : colormap.data()))
        throw std::runtime_error(png.message);
    // The second call updates the size to the bytes it really wrote, so the string is trimmed to
    // match.
    out.resize(size);
    return out;
}

std::string PngHeaderOnly(std::uint32_t width, std::uint32_t height)
{
    std::string chunk = "IHDR";
    AppendBigEndian32(chunk, width);
    AppendBigEndian32(chunk, height);
    chunk += std::string("\x08\x06\x00\x00\x00", 5); // 8-bit RGBA, deflate, no filter, no interlace
    std::string png = "\x89PNG\r\n\x1A\n";
    // The length counts only the data of the chunk: 4 + 4 bytes of size and 5 single bytes,
    // without the type.
    AppendBigEndian32(png, 13);
    png += chunk;
    // The checksum covers the type and the data, 17 bytes, but not the length. It has to be right,
    // or a decoder could reject the header before it looks at the size.
    AppendBigEndian32(png, std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(chunk.data()), uInt(chunk.size()))));
    return png;
}

std::string EncodeWebP(const RgbaImage& image, WebPKind kind, float quality)
{
    std::uint8_t* out = nullptr;
    // The stride is given in bytes, four per pixel. Quality has no effect on the lossless kind.
    const auto size = kind == WebPKind::Lossless
        ? WebPEncodeLosslessRGBA(image.pixels.data(), image.width, image.height, image.width * 4, &out)
        : WebPEncodeRGBA(image.pixels.data(), image.width, image.height, image.width * 4, quality, &out);
    // libwebp reports failure as a size of 0.
    if (size == 0)
        throw std::runtime_error("WebP encoding failed");
    std::string webp(reinterpret_cast<const char*>(out), size);
    WebPFree(out);
    return webp;
}

std::string EncodeAnimatedWebP(const RgbaImage& first, const RgbaImage& second)
{
    WebPAnimEncoderOptions options;
    WebPAnimEncoderOptionsInit(&options);
    WebPAnimEncoder* encoder = WebPAnimEncoderNew(first.width, first.height, &options);
    WebPConfig config;
    WebPConfigInit(&config);
    int timestamp = 0;
    for (const auto* frame : { &first, &second }) {
        WebPPicture picture;
        WebPPictureInit(&picture);
        picture.width = frame->width;
        picture.height = frame->height;
        // The animation encoder works on ARGB pictures, so this is set before the import fills the
        // pixel planes.
        picture.use_argb = 1;
        WebPPictureImportRGBA(&picture, frame->pixels.data(), frame->width * 4);
        WebPAnimEncoderAdd(encoder, &picture, timestamp, &config);
        WebPPictureFree(&picture);
        timestamp += 100;
    }
    // A null frame ends the sequence. The frames start at 0 and 100 ms, and this call at 200 ms
    // gives the second one its duration.
    WebPAnimEncoderAdd(encoder, nullptr, timestamp, nullptr);
    WebPData data;
    WebPDataInit(&data);
    if (!WebPAnimEncoderAssemble(encoder, &data))
        throw std::runtime_error("animated WebP encoding failed");
    std::string webp(reinterpret_cast<const char*>(data.bytes), data.size);
    WebPDataClear(&data);
    WebPAnimEncoderDelete(encoder);
    return webp;
}

std::string WebPExtendedHeaderOnly(std::uint32_t width, std::uint32_t height)
{
    std::string chunk = "VP8X";
    // The payload is 10 bytes: 4 for the flags and 3 for each side.
    AppendLittleEndian(chunk, 10, 4);
    AppendLittleEndian(chunk, 0, 4); // no flags
    // The format stores each side less one, so 20000 is written as 19999.
    AppendLittleEndian(chunk, width - 1, 3);
    AppendLittleEndian(chunk, height - 1, 3);
    std::string webp = "RIFF";
    // The RIFF size counts what follows it: the 4 bytes of "WEBP" and the 18 of the chunk, 22 in
    // all.
    AppendLittleEndian(webp, std::uint32_t(4 + chunk.size()), 4);
    return webp + "WEBP" + chunk;
}

std::string WithJpegSize(std::string jpeg, std::uint16_t width, std::uint16_t height)
{
    // Markers after SOI: FF xx, a 2-byte length, then the segment. SOF0..SOF2 hold
    // precision (1 byte), height (2), width (2).
    std::size_t at = 2;
    // The furthest byte touched is at + 8, so this bound keeps the patch below inside the data.
    while (at + 9 < jpeg.size()) {
        const auto marker = static_cast<unsigned char>(jpeg[at + 1]);
        const std::size_t length
            = (static_cast<unsigned char>(jpeg[at + 2]) << 8) | static_cast<unsigned char>(jpeg[at + 3]);
        if (marker >= 0xC0 && marker <= 0xC2) {
            // Height comes before width, each with its high byte first: 20000 (0x4E20) is written
            // as 4E 20. The image data keeps its old size, so only the header claims the new one.
            jpeg[at + 5] = char(height >> 8);
            jpeg[at + 6] = char(height & 0xFF);
            jpeg[at + 7] = char(width >> 8);
            jpeg[at + 8] = char(width & 0xFF);
            return jpeg;
        }
        // The length includes its own two bytes but not the marker, so 2 + length leads to the
        // next marker.
        at += 2 + length;
    }
    throw std::runtime_error("no start-of-frame segment");
}

}
