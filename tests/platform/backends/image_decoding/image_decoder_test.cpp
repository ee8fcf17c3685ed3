/*
 * Checks image decoding from encoded bytes to RGBA pixels for JPEG, PNG and WebP. The inputs are
 * mostly encoded in memory from known pictures, so a result can be compared with its source
 * colours, exactly for lossless files and within a tolerance for lossy ones. Other tests cut,
 * damage or forge files and check which failure is reported, and the last ones check the limits
 * and the scaling to a requested size. Colours are handled as 32-bit values with red in the top
 * byte and alpha in the lowest.
 */
#include "platform/backends/image_decoding/image_decoder.h"

#include "tests/platform/backends/image_decoding/test_image_encoder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>

namespace orvane {
namespace {

using namespace test_images;

// Returns the largest difference in any one of the four bytes, alpha included, so a tolerance
// applies per channel and errors do not add up. 0x10203040 against 0x10253042 gives 5, not 7.
int ChannelDistance(std::uint32_t a, std::uint32_t b)
{
    int distance = 0;
    // Both bytes become int before the subtraction, because an unsigned difference would wrap
    // round when the second is larger.
    for (int shift = 0; shift < 32; shift += 8)
        distance = std::max(distance, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    return distance;
}

// Spreads the red byte over all three colours and keeps alpha, which matches the gray PNG encoder:
// it stores the red channel as gray. 0x1EC832FF becomes 0x1E1E1EFF.
std::uint32_t Gray(std::uint32_t rgba)
{
    const auto value = std::uint8_t(rgba >> 24);
    return Rgba(value, value, value, std::uint8_t(rgba));
}

// Alpha is the lowest byte, so setting it to 255 leaves the colour alone.
std::uint32_t Opaque(std::uint32_t rgba) { return rgba | 0xFF; }

// One encoded file and what decoding it must give. A null colour function marks a file whose exact
// gray values are not predicted.
struct DecodeCase {
    const char* name;
    std::string bytes;
    ImageFormat format;
    // What each quadrant's centre must come back as, given its source colour.
    std::uint32_t (*expected)(std::uint32_t);
    // Largest allowed difference per channel, 0 where the encoding loses nothing.
    int tolerance;
};

// The JPEG files are made from the opaque picture, since JPEG has no alpha. The RGB and gray PNG
// kinds drop alpha on writing, so they are expected to come back opaque.
std::vector<DecodeCase> DecodeCases()
{
    const auto image = Quadrants(64, 48);
    const auto opaque = OpaqueQuadrants(64, 48);
    auto same = [](std::uint32_t c) { return c; };
    return {
        { "JpegBaseline444", EncodeJpeg(opaque), ImageFormat::Jpeg, Opaque, 4 },
        { "JpegBaseline420", EncodeJpeg(opaque, JpegKind::Baseline420, 90), ImageFormat::Jpeg, Opaque, 6 },
        { "JpegProgressive", EncodeJpeg(opaque, JpegKind::Progressive), ImageFormat::Jpeg, Opaque, 4 },
        { "JpegGrayscale", EncodeJpeg(opaque, JpegKind::Grayscale), ImageFormat::Jpeg, nullptr, 0 },
        { "JpegCmyk", EncodeJpeg(opaque, JpegKind::Cmyk), ImageFormat::Jpeg, Opaque, 6 },
        { "PngRgba", EncodePng(image), ImageFormat::Png, same, 0 },
        { "PngRgb", EncodePng(image, PngKind::Rgb), ImageFormat::Png, Opaque, 0 },
        { "PngGray", EncodePng(image, PngKind::Gray), ImageFormat::Png, [](std::uint32_t c) { return Opaque(Gray(c)); },
            0 },
        { "PngGrayAlpha", EncodePng(image, PngKind::GrayAlpha), ImageFormat::Png, Gray, 0 },
        { "PngPalette", EncodePng(image, PngKind::Palette), ImageFormat::Png, same, 0 },
        { "Png16Bit", EncodePng(image, PngKind::Rgb16), ImageFormat::Png, Opaque, 6 },
        { "WebPLossless", EncodeWebP(image), ImageFormat::WebP, same, 0 },
        { "WebPLossy", EncodeWebP(image, WebPKind::Lossy, 95), ImageFormat::WebP, same, 8 },
    };
}

TEST(DecodeImage, DecodesEveryFormatToStraightRgbaOfTheRightSize)
{
    // The quadrants are 32 x 24 pixels each. Sampling at their centres keeps clear of the borders,
    // where lossy coding and shared chroma samples blend neighbouring colours.
    const std::pair<std::pair<int, int>, std::uint32_t> centres[] = { { { 16, 12 }, TOP_LEFT },
        { { 48, 12 }, TOP_RIGHT }, { { 16, 36 }, BOTTOM_LEFT }, { { 48, 36 }, BOTTOM_RIGHT } };
    for (const auto& testCase : DecodeCases()) {
        SCOPED_TRACE(testCase.name);
        const auto result = DecodeImage(testCase.bytes);
        // A fatal check is needed here, because the lines below dereference the texture.
        ASSERT_TRUE(result.Succeeded()) << result.error;
        EXPECT_EQ(result.format, testCase.format);
        EXPECT_FALSE(result.failure);
        EXPECT_TRUE(result.error.empty());
        ASSERT_EQ(result.texture->Width(), 64);
        ASSERT_EQ(result.texture->Height(), 48);
        EXPECT_EQ(result.texture->Pixels().size(), 64u * 48 * 4);
        if (!testCase.expected) {
            // A grayscale JPEG: equal channels, opaque, bright quadrant brighter than the dark ones.
            const auto bright = result.texture->PixelAt(48, 36);
            // The JPEG encoder computes gray as a weighted sum of the colours instead of taking
            // red, so the test compares the channels with each other and the quadrants by
            // brightness.
            EXPECT_EQ(bright, Gray(bright));
            EXPECT_EQ(bright & 0xFF, 0xFFu);
            EXPECT_GT(bright >> 24, result.texture->PixelAt(16, 36) >> 24);
            continue;
        }
        for (const auto& [at, colour] : centres)
            EXPECT_LE(ChannelDistance(result.texture->PixelAt(at.first, at.second), testCase.expected(colour)),
                testCase.tolerance)
                << std::hex << result.texture->PixelAt(at.first, at.second) << " for " << testCase.expected(colour);
    }
}

TEST(DecodeImage, A1600By900JpegHasTheGalleryAspect)
{
    const auto result = DecodeImage(EncodeJpeg(OpaqueQuadrants(1600, 900), JpegKind::Baseline420, 80));
    ASSERT_TRUE(result.Succeeded()) << result.error;
    EXPECT_EQ(result.texture->Width(), 1600);
    EXPECT_EQ(result.texture->Height(), 900);
    // 1600 / 900 is 1.7777..., and the literal is the float nearest to it, so an exact comparison
    // works.
    EXPECT_EQ(result.texture->Aspect(), 1.7777778f);
}

TEST(DecodeImage, TheFormatComesFromTheBytesAlone)
{
    EXPECT_EQ(SniffImageFormat(EncodePng(Quadrants(4, 4))), ImageFormat::Png);
    EXPECT_EQ(SniffImageFormat(EncodeJpeg(OpaqueQuadrants(8, 8))), ImageFormat::Jpeg);
    EXPECT_EQ(SniffImageFormat(EncodeWebP(Quadrants(4, 4))), ImageFormat::WebP);

    // These inputs look like other formats or stop before a signature is complete. The WAVE case
    // is given its length of 16 because its size field contains zero bytes, which would end a
    // plain C string.
    const struct {
        const char* name;
        std::string bytes;
    } unknown[] = {
        { "empty", "" },
        { "html error page", "<!DOCTYPE html><html><body>404</body></html>" },
        { "gif", "GIF89a\x01\x00\x01\x00\x80\x00\x00" },
        { "riff but wave", std::string("RIFF\x24\x00\x00\x00WAVEfmt ", 16) },
        { "jpeg magic cut short", "\xFF\xD8" },
        { "png magic cut short", "\x89PNG\r\n" },
    };
    for (const auto& [name, bytes] : unknown) {
        SCOPED_TRACE(name);
        const auto result = DecodeImage(bytes);
        EXPECT_FALSE(result.Succeeded());
        EXPECT_EQ(result.failure, ImageFailure::UnknownFormat);
        EXPECT_TRUE(result.error.starts_with("UnknownFormat: ")) << result.error;
        // A failed result still offers something to draw: the placeholder takes the place of the
        // missing texture.
        EXPECT_TRUE(result.TextureOrPlaceholder()->IsPlaceholder());
    }
    // The message quotes the first eight bytes in hexadecimal, here the characters "<!DOCTYP".
    EXPECT_EQ(DecodeImage("<!DOCTYPE html>").error, "UnknownFormat: data starts with 3c 21 44 4f 43 54 59 50");
}

// Returns a copy with up to count bytes changed, starting at from. The range is clipped to the end
// of the data, so short files need no special care.
std::string Corrupted(std::string bytes, std::size_t from, std::size_t count)
{
    // XOR with a nonzero constant changes each byte it touches, whereas writing a fixed value
    // could leave some bytes as they were.
    for (std::size_t i = from; i < from + count && i < bytes.size(); ++i)
        bytes[i] = char(bytes[i] ^ 0x5A);
    return bytes;
}

TEST(DecodeImage, TruncatedAndDamagedFilesFailWithTheDecodersReason)
{
    const auto jpeg = EncodeJpeg(PhotoLike(96, 64));
    const auto png = EncodePng(PhotoLike(96, 64));
    const auto webp = EncodeWebP(PhotoLike(96, 64));
    const auto lossy = EncodeWebP(PhotoLike(96, 64), WebPKind::Lossy);
    // The PNG offsets follow from the file's layout: 8 bytes of signature, then chunk length and
    // type, so the width starts at 16, the height at 20, the bit depth is at 24, the colour type
    // at 25 and the header checksum at 29. A cut at 20 therefore loses the height. The last two
    // bytes of a JPEG are its end marker. An animated WebP is a valid file, which is why it alone
    // expects Unsupported.
    const struct {
        const char* name;
        std::string bytes;
        ImageFailure failure;
    } cases[] = {
        { "jpeg cut in half", jpeg.substr(0, jpeg.size() / 2), ImageFailure::Corrupt },
        { "jpeg without its last bytes", jpeg.substr(0, jpeg.size() - 2), ImageFailure::Corrupt },
        { "jpeg magic only", jpeg.substr(0, 4), ImageFailure::Corrupt },
        { "jpeg with damaged tables", Corrupted(jpeg, 20, 200), ImageFailure::Corrupt },
        { "png cut in half", png.substr(0, png.size() / 2), ImageFailure::Corrupt },
        { "png cut inside its header", png.substr(0, 20), ImageFailure::Corrupt },
        { "png with damaged pixel data", Corrupted(png, png.size() / 2, 16), ImageFailure::Corrupt },
        { "png with a damaged header", Corrupted(png, 24, 2), ImageFailure::Corrupt },
        { "png with a wrong header checksum", Corrupted(png, 29, 1), ImageFailure::Corrupt },
        { "webp cut in half", webp.substr(0, webp.size() / 2), ImageFailure::Corrupt },
        { "lossy webp cut in half", lossy.substr(0, lossy.size() / 2), ImageFailure::Corrupt },
        { "webp header only", webp.substr(0, 16), ImageFailure::Corrupt },
        { "webp with damaged data", Corrupted(webp, 30, 64), ImageFailure::Corrupt },
        { "animated webp", EncodeAnimatedWebP(Quadrants(16, 16), OpaqueQuadrants(16, 16)), ImageFailure::Unsupported },
    };
    for (const auto& [name, bytes, failure] : cases) {
        SCOPED_TRACE(name);
        const auto result = DecodeImage(bytes);
        EXPECT_FALSE(result.Succeeded());
        EXPECT_EQ(result.failure, failure);
        EXPECT_FALSE(result.texture);
        // The text starts with the failure's name, a colon and a space. Anything beyond those two
        // extra characters is the actual reason.
        EXPECT_GT(result.error.size(), std::string(ImageFailureName(failure)).size() + 2) << result.error;
        // The signature was intact, so the format is reported even though decoding failed.
        EXPECT_NE(result.format, ImageFormat::Unknown);
    }
}

// A chunk may not claim more than the file holds: libpng would size its buffer by the claim (a text
// chunk claiming 1.8 GB in a 229-byte file cost 2 GB and seconds).
TEST(DecodeImage, APngChunkLongerThanTheFileIsRefusedBeforeLibpngReadsIt)
{
    const auto png = EncodePng(PhotoLike(8, 8));
    // A text chunk claiming 1.8 GB, with a few bytes of text, after the header chunk.
    std::string text("\x6d\x0d\x00\x25tEXtdate", 12);
    // 33 bytes are the signature (8) and the whole header chunk (4 length, 4 type, 13 data, 4
    // checksum). The inserted bytes start with the length 0x6d0d0025, which is the 1829568549 in
    // the expected message.
    auto lying = png.substr(0, 33) + text + png.substr(33);
    const auto result = DecodeImage(lying);
    EXPECT_EQ(result.failure, ImageFailure::Corrupt);
    // The failure kind alone would not tell this refusal from a later error in libpng, so the
    // message is checked too.
    EXPECT_NE(result.error.find("the tEXt chunk claims 1829568549 bytes where the file has "), std::string::npos) << result.error;
    // The file the fuzzer found, kept in the PNG corpus.
    std::ifstream file(ORVANE_TEST_SOURCE_DIR "/fuzz/corpus/png/regression-text-chunk-longer-than-file.png", std::ios::binary);
    const std::string fuzzed((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // A file that cannot be opened reads as an empty string. This stops the test there, before the
    // failure kind is compared.
    ASSERT_EQ(fuzzed.size(), 229u);
    EXPECT_EQ(DecodeImage(fuzzed).failure, ImageFailure::Corrupt);
}

TEST(DecodeImage, EveryTruncationFailsAndNoDamageCrashes)
{
    // Run under the sanitizers, this is where a read past the buffer or a longjmp through our
    // frames would show.
    const std::pair<const char*, std::string> images[] = {
        { "jpeg", EncodeJpeg(PhotoLike(40, 30), JpegKind::Progressive) },
        { "png", EncodePng(PhotoLike(40, 30)) },
        { "palette png", EncodePng(Quadrants(40, 30), PngKind::Palette) },
        { "webp", EncodeWebP(PhotoLike(40, 30)) },
        { "lossy webp", EncodeWebP(PhotoLike(40, 30), WebPKind::Lossy) },
    };
    // The fixed seed repeats the same damage in each run, so a failure can be reproduced.
    std::mt19937 random(7);
    for (const auto& [name, bytes] : images) {
        SCOPED_TRACE(name);
        // PNG's closing IEND chunk (12 bytes) carries no pixels; without it the image is whole.
        const std::size_t whole = name == std::string_view("png") || name == std::string_view("palette png") ? 12 : 0;
        // The loop stops short of the whole file. For a PNG of 200 bytes it tries the lengths 0 to
        // 187, because at 188 only the closing chunk is missing.
        for (std::size_t length = 0; length + whole < bytes.size(); ++length)
            ASSERT_FALSE(DecodeImage(std::string_view(bytes).substr(0, length)).Succeeded()) << "length " << length;
        for (int round = 0; round < 300; ++round) {
            auto damaged = bytes;
            // One to eight bytes are overwritten. A random byte can equal the old one or hit pixel
            // data that still decodes, so success is allowed and only the consistency of the
            // result is checked.
            const int flips = 1 + int(random() % 8);
            for (int i = 0; i < flips; ++i)
                damaged[random() % damaged.size()] = char(random());
            const auto result = DecodeImage(damaged);
            if (result.Succeeded()) {
                // Success promises a full buffer of four bytes per pixel, and failure promises a
                // kind and a text. Damaged input must not lead to anything between the two.
                EXPECT_EQ(result.texture->Pixels().size(),
                    std::size_t(result.texture->Width()) * result.texture->Height() * 4);
            } else {
                EXPECT_TRUE(result.failure);
                EXPECT_FALSE(result.error.empty());
            }
        }
    }
}

TEST(DecodeImage, OversizedHeadersAreRefusedBeforeAnyPixelIsDecoded)
{
    // These files hold a header and no pixel data, or the data of a 16 x 16 image. Had the decoder
    // gone on to the pixels it would have reported Corrupt (after allocating 1.6 GB for
    // 20000 x 20000); TooLarge shows that it stopped at the header.
    const auto smallJpeg = EncodeJpeg(OpaqueQuadrants(16, 16));
    const auto lossy = EncodeWebP(OpaqueQuadrants(16, 16), WebPKind::Lossy);
    auto hugeLossy = lossy;
    // VP8 frame header after "RIFF....WEBPVP8 ....": 3 bytes tag, 3 bytes start code, 14-bit sizes.
    hugeLossy[26] = char(16000 & 0xFF), hugeLossy[27] = char(16000 >> 8);
    hugeLossy[28] = char(16000 & 0xFF), hugeLossy[29] = char(16000 >> 8);
    // The two limits are told apart by their messages. 16384 x 16384 passes the side limit but has
    // 268435456 pixels, four times the allowed 67108864. 1 x 100000 has few pixels and fails on
    // its side alone. 20000 x 20000 breaks both, and the side is the one reported.
    const struct {
        const char* name;
        std::string bytes;
        const char* detail;
    } cases[] = {
        { "png 20000 x 20000", PngHeaderOnly(20000, 20000), "20000x20000 exceeds the limit of 16384 pixels per side" },
        { "png 16384 x 16384", PngHeaderOnly(16384, 16384), "16384x16384 exceeds the limit of 67108864 pixels" },
        { "png 1 x 100000", PngHeaderOnly(1, 100000), "1x100000 exceeds the limit of 16384 pixels per side" },
        { "jpeg 20000 x 20000", WithJpegSize(smallJpeg, 20000, 20000), "20000x20000 exceeds" },
        { "webp canvas 20000 x 20000", WebPExtendedHeaderOnly(20000, 20000), "20000x20000 exceeds" },
        { "lossy webp 16000 x 16000", hugeLossy, "16000x16000 exceeds the limit of 67108864 pixels" },
    };
    for (const auto& [name, bytes, detail] : cases) {
        SCOPED_TRACE(name);
        const auto result = DecodeImage(bytes);
        EXPECT_EQ(result.failure, ImageFailure::TooLarge) << result.error;
        EXPECT_NE(result.error.find(detail), std::string::npos) << result.error;
    }
    // At exactly the limit the header passes, and the missing pixel data is what fails.
    EXPECT_EQ(DecodeImage(PngHeaderOnly(8192, 8192)).failure, ImageFailure::Corrupt);
}

TEST(DecodeImage, LimitsApplyToWidthTimesHeightAndToEachSide)
{
    const auto png = EncodePng(Quadrants(16, 8));
    // The image has 16 x 8 = 128 pixels. The rows sit at and just below each limit: 128 pixels
    // pass and 127 do not, a side of 16 passes and 15 does not.
    const struct {
        std::uint64_t maxPixels;
        int maxSide;
        bool decodes;
    } cases[] = {
        { 128, 16, true },
        { 127, 16, false },
        { 1000, 15, false },
        { 1000, 16, true },
    };
    for (const auto& [maxPixels, maxSide, decodes] : cases) {
        SCOPED_TRACE(std::to_string(maxPixels) + " pixels, " + std::to_string(maxSide) + " per side");
        const auto result = DecodeImage(png, ImageDecodeLimits { maxPixels, maxSide });
        EXPECT_EQ(result.Succeeded(), decodes) << result.error;
        if (!decodes) {
            EXPECT_EQ(result.failure, ImageFailure::TooLarge);
        }
    }
}


// 1600 x 900 with red side bands and a green middle of 1000 x 900: a filled square keeps green only.
RgbaImage Banded()
{
    // The largest centred square is 900 wide and spans x from 350 to 1250. The green middle runs
    // from 300 to 1300, which leaves 50 pixels on each side, so neither lossy coding nor filtering
    // can bring red into the crop.
    RgbaImage image { 1600, 900, std::vector<std::uint8_t>(std::size_t(1600) * 900 * 4) };
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const bool middle = x >= 300 && x < 1300;
            auto* p = &image.pixels[(std::size_t(y) * 1600 + std::size_t(x)) * 4];
            p[0] = middle ? 30 : 220;
            p[1] = middle ? 200 : 30;
            p[2] = 30;
            p[3] = 255;
        }
    return image;
}

TEST(DecodeImage, APlaceGetsATextureOfItsOwnSizeCroppedOrFittedInEveryFormat)
{
    const RgbaImage banded = Banded();
    const std::pair<const char*, std::string> files[] = {
        { "JPEG", EncodeJpeg(banded, JpegKind::Baseline444, 95) },
        { "PNG", EncodePng(banded) },
        { "WebP", EncodeWebP(banded) },
    };
    constexpr std::uint32_t RED = Rgba(220, 30, 30);
    constexpr std::uint32_t GREEN = Rgba(30, 200, 30);
    // A requested size and the texture it must produce.
    struct Place {
        ImageSize size;
        int width;
        int height;
        // The left edge's colour halfway down: the band, unless the crop cut it away.
        std::uint32_t leftEdge;
    };
    // Fill crops to the requested shape, so the red bands disappear. Within keeps the whole
    // picture and its aspect, and a height of 0 sets no bound. 1080 wide gives 900 x 1080 / 1600 =
    // 607.5, rounded up to 608, and 200 wide gives 112.5, rounded up to 113.
    const Place places[] = {
        { { 339, 339, ImageFit::Fill }, 339, 339, GREEN },
        { { 90, 90, ImageFit::Fill }, 90, 90, GREEN },
        { { 1080, 0, ImageFit::Within }, 1080, 608, RED },
        { { 200, 200, ImageFit::Within }, 200, 113, RED },
        // Never enlarged.
        { { 3200, 0, ImageFit::Within }, 1600, 900, RED },
    };
    for (const auto& [format, bytes] : files) {
        for (const auto& place : places) {
            SCOPED_TRACE(std::string(format) + " in " + place.size.Text());
            const auto result = DecodeImage(bytes, {}, place.size);
            ASSERT_TRUE(result.Succeeded()) << result.error;
            EXPECT_EQ(result.texture->Width(), place.width);
            EXPECT_EQ(result.texture->Height(), place.height);
            const int middle = result.texture->Height() / 2;
            // The tolerance of 12 leaves room for JPEG loss and for the filter. It is far smaller
            // than the distance between red and green, 190 in the red channel, so the two cannot
            // be confused.
            EXPECT_LE(ChannelDistance(result.texture->PixelAt(0, middle), place.leftEdge), 12);
            EXPECT_LE(ChannelDistance(result.texture->PixelAt(result.texture->Width() / 2, middle), GREEN), 12);
        }
    }
}

TEST(DecodeImage, TheAreaFilterAveragesWhatItShrinksAndLendsNoColourFromTransparentPixels)
{
    // A checkerboard of opaque white and fully transparent red: the mean is white at half alpha.
    RgbaImage board { 64, 64, std::vector<std::uint8_t>(std::size_t(64) * 64 * 4) };
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            auto* p = &board.pixels[(std::size_t(y) * 64 + std::size_t(x)) * 4];
            const bool white = (x + y) % 2 == 0;
            p[0] = 255;
            p[1] = p[2] = white ? 255 : 0;
            p[3] = white ? 255 : 0;
        }
    // Each of the 8 x 8 output pixels covers 8 x 8 source pixels, 32 of them white and 32
    // transparent. The mean alpha is 127.5, expected as 128 give or take 1. A plain mean of the
    // colours would pull green and blue down to about 128, while weighting by alpha keeps them at
    // 255.
    const auto result = DecodeImage(EncodePng(board), {}, { 8, 8, ImageFit::Fill });
    ASSERT_TRUE(result.Succeeded()) << result.error;
    EXPECT_LE(ChannelDistance(result.texture->PixelAt(3, 3), Rgba(255, 255, 255, 128)), 1);
}

}
}
