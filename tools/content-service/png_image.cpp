/*
 * Builds whole PNG files as byte strings, with no compression library involved. Both public
 * functions lay out raw rows, each led by a filter byte, and pass them to Encode, which writes the
 * signature and the three chunks. The pixel data goes through ZlibStored on the way, and PutChunk
 * frames each chunk with its length and checksum.
 */
#include "tools/content-service/png_image.h"

#include "platform/core/texture.h"

#include <algorithm>
#include <array>

namespace orvane {

namespace {

std::uint32_t Crc32(const std::string& bytes, std::size_t from)
{
    // Built once, on the first call. Each entry is the checksum step for one byte value, so the
    // loop below advances a byte at a time instead of a bit.
    static const std::array<std::uint32_t, 256> TABLE = [] {
        std::array<std::uint32_t, 256> table {};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            table[n] = c;
        }
        return table;
    }();
    std::uint32_t crc = 0xffffffffu;
    for (std::size_t i = from; i < bytes.size(); ++i)
        crc = TABLE[(crc ^ static_cast<std::uint8_t>(bytes[i])) & 0xff] ^ (crc >> 8);
    return crc ^ 0xffffffffu;
}

void PutBig32(std::string& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>((value >> shift) & 0xff);
}

void PutChunk(std::string& out, const char* type, const std::string& data)
{
    PutBig32(out, static_cast<std::uint32_t>(data.size()));
    // Taken after the length is written, because a PNG checksum covers the chunk's type and data
    // but not its length.
    const std::size_t start = out.size();
    out.append(type, 4);
    out += data;
    PutBig32(out, Crc32(out, start));
}

// A zlib stream of stored (uncompressed) deflate blocks.
std::string ZlibStored(const std::string& raw)
{
    std::string out = "\x78\x01";
    std::size_t at = 0;
    // The body runs once even for empty input, since the stream needs a final block.
    do {
        // A stored block has a 16-bit length, so 70000 bytes become blocks of 65535 and 4465.
        const std::size_t length = std::min<std::size_t>(65535, raw.size() - at);
        const bool last = at + length == raw.size();
        out += static_cast<char>(last ? 1 : 0);
        out += static_cast<char>(length & 0xff);
        out += static_cast<char>((length >> 8) & 0xff);
        // The length is repeated with its bits inverted: 25 is written as 19 00 e6 ff.
        out += static_cast<char>(~length & 0xff);
        out += static_cast<char>((~length >> 8) & 0xff);
        out.append(raw, at, length);
        at += length;
    } while (at < raw.size());
    // Adler-32 of the raw bytes, not of the block headers. Reducing at each step keeps both sums
    // within 16 bits.
    std::uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    PutBig32(out, (b << 16) | a);
    return out;
}

std::string Encode(int width, int height, char colourType, const std::string& raw)
{
    std::string header;
    PutBig32(header, static_cast<std::uint32_t>(width));
    PutBig32(header, static_cast<std::uint32_t>(height));
    header += '\x08';
    header += colourType;
    header.append(3, '\0');
    std::string png = "\x89PNG\r\n\x1a\n";
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", ZlibStored(raw));
    PutChunk(png, "IEND", {});
    return png;
}

}

std::string PngImage::FromRgba(const Texture& texture)
{
    std::string raw;
    raw.reserve(static_cast<std::size_t>(texture.Height()) * (1 + static_cast<std::size_t>(texture.Stride())));
    const auto pixels = texture.Pixels();
    for (int y = 0; y < texture.Height(); ++y) {
        raw += '\0';
        // A row is taken as Stride() bytes, which must equal four times the width to agree with
        // the header.
        raw.append(reinterpret_cast<const char*>(pixels.data()) + std::size_t(y) * std::size_t(texture.Stride()), std::size_t(texture.Stride()));
    }
    return Encode(texture.Width(), texture.Height(), '\x06', raw);
}

std::string PngImage::Make(int width, int height, std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    // PNG does not allow a zero dimension, so zero or negative sizes become 1.
    width = std::max(1, width);
    height = std::max(1, height);
    std::string raw;
    raw.reserve(static_cast<std::size_t>(height) * (1 + 3 * static_cast<std::size_t>(width)));
    for (int y = 0; y < height; ++y) {
        raw += '\0';
        for (int x = 0; x < width; ++x) {
            // The diagonal carries the inverted colour: red 20 becomes 235.
            const bool stripe = x == y;
            raw += static_cast<char>(stripe ? 255 - red : red);
            raw += static_cast<char>(stripe ? 255 - green : green);
            raw += static_cast<char>(stripe ? 255 - blue : blue);
        }
    }
    return Encode(width, height, '\x02', raw);
}

}
