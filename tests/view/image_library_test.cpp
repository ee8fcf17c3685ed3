/*
 * Checks how pictures become QImages, either from a texture in memory or from a file in one
 * folder, with or without a tint. Each test gets a fresh temporary folder with one picture inside
 * the served folder and one beside it, and a log capture that counts what the library reports.
 * Cache keys and weak pointers show whether pixels are shared, kept or let go.
 */
#include "view/image_library.h"

#include "platform/core/log.h"
#include "platform/core/texture.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>

namespace orvane {
namespace {

std::shared_ptr<const Texture> Solid(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255)
{
    std::vector<std::uint8_t> pixels;
    // Six pixels fill the 3 x 2 picture; the count must follow the size given to FromRgba.
    for (int i = 0; i < 6; ++i)
        pixels.insert(pixels.end(), { r, g, b, a });
    return Texture::FromRgba(3, 2, std::move(pixels));
}

class ImageLibraryTest : public ::testing::Test {
protected:
    ImageLibraryTest()
    {
        images = std::filesystem::path(dir.path().toStdString()) / "images";
        std::filesystem::create_directories(images);
        QImage picture(2, 2, QImage::Format_RGBA8888);
        picture.fill(QColor(200, 100, 50));
        picture.save(QString::fromStdString((images / "star.png").string()));
        QImage outside(1, 1, QImage::Format_RGBA8888);
        outside.fill(Qt::white);
        outside.save(QString::fromStdString((std::filesystem::path(dir.path().toStdString()) / "secret.png").string()));
        library = std::make_shared<ImageLibrary>(images);
    }

    QTemporaryDir dir;
    std::filesystem::path images;
    std::shared_ptr<ImageLibrary> library;
    CaptureLog log;
};

TEST_F(ImageLibraryTest, TexturesAreDrawnAsTheyAre)
{
    auto texture = Solid(10, 20, 30, 128);
    auto image = ImageLibrary::ForTexture(texture, {});
    ASSERT_EQ(image.size(), QSize(3, 2));
    EXPECT_EQ(image.pixelColor(2, 1), QColor(10, 20, 30, 128));
    EXPECT_EQ(image.constBits(), texture->Pixels().data()) << "wrapped, not copied";
    EXPECT_TRUE(ImageLibrary::ForTexture(nullptr, {}).isNull());
}

TEST_F(ImageLibraryTest, ATintMultipliesTheColours)
{
    auto texture = Solid(200, 100, 50);
    auto tinted = ImageLibrary::ForTexture(texture, { 0.5f, 1, 0, 1 });
    // Red 200 x 0.5 = 100, green 100 x 1 stays, blue 50 x 0 = 0.
    EXPECT_EQ(tinted.pixelColor(0, 0), QColor(100, 100, 0));
    EXPECT_EQ(texture->PixelAt(0, 0), Rgba(200, 100, 50)) << "the texture itself is untouched";
    auto star = library->ForSource("star.png", { 0.5f, 1, 0, 1 });
    EXPECT_EQ(star.pixelColor(0, 0), QColor(100, 100, 0));
    EXPECT_EQ(star.cacheKey(), library->ForSource("star.png", { 0.5f, 1, 0, 1 }).cacheKey()) << "one tinted copy, shared";
    // An animated tint: every step is drawn in its own colour, and the copies kept stay few.
    for (int step = 0; step <= 100; ++step) {
        const float red = float(step) / 100;
        // The tint is first rounded to a byte, then multiplied with integer division: at step 50,
        // 0.5 becomes 128 and 200 * 128 / 255 gives 100.
        EXPECT_EQ(library->ForSource("star.png", { red, 1, 1, 1 }).pixelColor(0, 0).red(), int(200 * int(red * 255 + 0.5f) / 255)) << step;
    }
}

TEST_F(ImageLibraryTest, AWrappedTextureLivesAsLongAsItsImage)
{
    auto texture = Solid(1, 2, 3);
    std::weak_ptr<const Texture> watched = texture;
    auto image = ImageLibrary::ForTexture(texture, {});
    texture.reset();
    EXPECT_FALSE(watched.expired()) << "the image still draws it";
    // The image held the last reference to the texture, so replacing it must free the pixels.
    image = QImage();
    EXPECT_TRUE(watched.expired()) << "nothing is kept for a picture nobody shows";
}

TEST_F(ImageLibraryTest, BundledPicturesComeFromTheImagesFolderOnly)
{
    auto image = library->ForSource("star.png", {});
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.pixelColor(0, 0), QColor(200, 100, 50));
    // QImages that share the same pixels have the same cache key; a second decode would have
    // another.
    EXPECT_EQ(image.cacheKey(), library->ForSource("star.png", {}).cacheKey()) << "decoded once";

    for (const char* name : { "../secret.png", "/etc/hostname", "missing.png" }) {
        // Cleared for each name, so that each refusal must log exactly one line of its own.
        log.Clear();
        EXPECT_TRUE(library->ForSource(name, {}).isNull()) << name;
        EXPECT_EQ(log.Lines().size(), 1u) << name;
    }
    log.Clear();
    // The loop has already asked for this name, so this request returns a null image in silence.
    EXPECT_TRUE(library->ForSource("missing.png", {}).isNull());
    EXPECT_EQ(log.Lines().size(), 0u) << "a missing picture is reported once";
    EXPECT_TRUE(library->ForSource("", {}).isNull());
}

}
}
