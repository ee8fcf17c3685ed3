#include "platform/core/texture.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(Texture, OnlyConsistentPixelBuffersMakeATexture)
{
    const struct {
        int width;
        int height;
        std::size_t bytes;
        bool made;
    } cases[] = {
        { 2, 3, 24, true },
        { 2, 3, 23, false },
        { 2, 3, 25, false },
        { 0, 3, 0, false },
        { 3, -1, 12, false },
    };
    for (const auto& [width, height, bytes, made] : cases) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height) + ", " + std::to_string(bytes) + " bytes");
        EXPECT_EQ(Texture::FromRgba(width, height, std::vector<std::uint8_t>(bytes)) != nullptr, made);
    }
}

TEST(Texture, AspectIsWidthOverHeightAndPixelsAreRgbaRowsTopDown)
{
    EXPECT_EQ(Texture::FromRgba(1600, 900, std::vector<std::uint8_t>(1600 * 900 * 4))->Aspect(), 1.7777778f);
    std::vector<std::uint8_t> pixels(2 * 2 * 4);
    pixels[12] = 1, pixels[13] = 2, pixels[14] = 3, pixels[15] = 4; // x 1, y 1
    const auto texture = Texture::FromRgba(2, 2, pixels);
    EXPECT_EQ(texture->PixelAt(1, 1), Rgba(1, 2, 3, 4));
    EXPECT_EQ(texture->Stride(), 8);
    EXPECT_FALSE(texture->IsPlaceholder());
}

TEST(Texture, ThePlaceholderIsOneSharedOpaqueGreySquare)
{
    const auto placeholder = Texture::Placeholder();
    EXPECT_EQ(placeholder, Texture::Placeholder());
    EXPECT_TRUE(placeholder->IsPlaceholder());
    EXPECT_EQ(placeholder->Aspect(), 1.0f);
    for (int y = 0; y < placeholder->Height(); ++y)
        for (int x = 0; x < placeholder->Width(); ++x)
            EXPECT_EQ(placeholder->PixelAt(x, y), Rgba(128, 128, 128));
}

}
}
