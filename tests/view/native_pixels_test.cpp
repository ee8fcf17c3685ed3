/*
 * Converts RGBA textures with ToNativePixels, wraps the result as a QImage and reads colours back
 * through Qt. The parameterised test covers alpha from opaque to clear, and the last test checks
 * which Qt format is chosen on either side of full opacity.
 */
#include "view/image_library.h"
#include "view/native_pixels.h"

#include "platform/core/texture.h"

#include <gtest/gtest.h>

#include <QColor>

namespace orvane {
namespace {

// The label also becomes the end of the test's name, so it has to be unique and made of letters,
// digits or underscores.
struct PixelCase {
    const char* what;
    std::uint8_t r, g, b, a;
};

class NativePixelsTest : public testing::TestWithParam<PixelCase> {};

// Qt reads the converted picture back as the colour it was given (to within premultiplication's
// rounding), whatever layout it is drawn from.
TEST_P(NativePixelsTest, QtReadsTheColourThatWasDecoded)
{
    const auto& pixel = GetParam();
    // The second pixel is opaque white, so the picture's opaque flag depends on the first pixel
    // alone.
    auto texture = Texture::FromRgba(2, 1, { pixel.r, pixel.g, pixel.b, pixel.a, 255, 255, 255, 255 });
    auto native = ToNativePixels(*texture);
    QImage image = ImageLibrary::Wrap(native);
    ASSERT_FALSE(image.isNull());
    QColor read = image.pixelColor(0, 0);
    EXPECT_EQ(read.alpha(), pixel.a);
    // At alpha 0 premultiplied channels are all zero and the colour cannot be recovered, so only
    // alpha is compared.
    if (pixel.a > 0) {
        // Premultiplied by a small alpha a channel keeps about 255 / alpha steps of error.
        const int tolerance = 255 / pixel.a + 1;
        // The division is in whole numbers: alpha 255 and 128 both allow 2 steps, alpha 10 allows
        // 26.
        EXPECT_NEAR(read.red(), pixel.r, tolerance);
        EXPECT_NEAR(read.green(), pixel.g, tolerance);
        EXPECT_NEAR(read.blue(), pixel.b, tolerance);
    }
    EXPECT_EQ(native->opaque, pixel.a == 255) << "only a picture without a see-through pixel is drawn opaque";
}

INSTANTIATE_TEST_SUITE_P(Pixels, NativePixelsTest,
    testing::Values(PixelCase { "opaque", 10, 128, 250, 255 }, PixelCase { "half", 200, 100, 50, 128 },
        PixelCase { "faint", 255, 0, 128, 10 }, PixelCase { "clear", 90, 90, 90, 0 }),
    [](const testing::TestParamInfo<PixelCase>& info) { return std::string(info.param.what); });

TEST(NativePixels, AnOpaquePictureIsQtsOpaqueFormatAndASeeThroughOneIsPremultiplied)
{
    // Alpha 254, one step below full, is already enough to make the picture see-through.
    auto opaque = ToNativePixels(*Texture::FromRgba(1, 1, { 1, 2, 3, 255 }));
    auto seeThrough = ToNativePixels(*Texture::FromRgba(1, 1, { 1, 2, 3, 254 }));
    EXPECT_EQ(ImageLibrary::Wrap(opaque).format(), QImage::Format_RGB32);
    EXPECT_EQ(ImageLibrary::Wrap(seeThrough).format(), QImage::Format_ARGB32_Premultiplied);
}

}
}
