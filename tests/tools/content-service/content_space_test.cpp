/*
 * Loads content spaces from folders written by the tests and checks what is kept, what is skipped
 * with a warning and what makes loading fail. One test goes further and serves a loaded space over
 * HTTPS, following an asset url from the page back to the file's bytes. The last test needs no
 * folder: it decodes generated images with libpng to show that they are valid and differ.
 */
#include "tools/content-service/content_space.h"

#include "platform/core/log.h"
#include "tools/content-service/test_support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <png.h>
#include <unistd.h>

namespace orvane {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

// Gives each test an empty space folder with the three subfolders a space uses, and removes it
// afterwards. The process id in the name keeps test processes running side by side out of each
// other's files.
class SpaceFolder : public testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(root / "entries");
        fs::create_directories(root / "assets");
        fs::create_directories(root / "files");
    }
    void TearDown() override { fs::remove_all(root); }

    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before Load reads it. Binary mode keeps the byte count exact.
    void Write(const fs::path& relative, const std::string& text) { std::ofstream(root / relative, std::ios::binary) << text; }

    fs::path root = fs::temp_directory_path() / ("orvane-space-test-" + std::to_string(getpid()));
};

TEST_F(SpaceFolder, LoadsInFileNameOrderAndSkipsBadFiles)
{
    Write("space.json", R"({"spaceId":"space0000001","accessToken":"token","environments":["dev"]})");
    // Written before 001, so creation order cannot produce the expected result by chance.
    Write("entries/002-second.json", R"({"sys":{"id":"b","contentType":{"sys":{"id":"galleryItem"}}},"fields":{}})");
    Write("entries/001-first.json", R"({"sys":{"id":"a","contentType":{"sys":{"id":"galleryItem"}}},"fields":{}})");
    Write("entries/003-broken.json", R"({"sys":{"id":)");
    Write("entries/004-no-id.json", R"({"fields":{}})");
    Write("entries/005-same-id.json", R"({"sys":{"id":"a"}})");
    Write("entries/readme.txt", "not an entry");
    Write("assets/image.json", R"({"sys":{"id":"img"},"fields":{"file":{"url":"{{base}}/assets/pic.png"}}})");
    Write("files/pic.png", "PNGDATA");
    CaptureLog log;
    std::string error;
    const auto space = ContentSpace::Load(root, error);
    ASSERT_TRUE(space) << error;
    EXPECT_EQ(space->SpaceId, "space0000001");
    EXPECT_EQ(space->Environments, std::vector<std::string> { "dev" });
    ASSERT_EQ(space->Entries.size(), 2u);
    EXPECT_EQ(space->Entries[0]["sys"]["id"], "a");
    // The file gives no type, so the loader has to fill it in.
    EXPECT_EQ(space->Entries[0]["sys"]["type"], "Entry");
    EXPECT_EQ(space->Entries[1]["sys"]["id"], "b");
    // One warning each for the broken JSON, the missing id and the repeated id "a". The text file
    // in the same folder is passed over without one.
    EXPECT_EQ(log.Texts(LogLevel::Warning).size(), 3u);
    ASSERT_EQ(space->Files.count("pic.png"), 1u);
    EXPECT_EQ(space->Files.at("pic.png").bytes, "PNGDATA");

    // The {{base}} mark is replaced by the given host. The size 7 is the length of "PNGDATA", and
    // as those bytes are no real PNG, the content type cannot come from decoding them.
    const auto assets = space->ResolvedAssets("//127.0.0.1:4443");
    ASSERT_EQ(assets.size(), 1u);
    const json& file = assets[0]["fields"]["file"];
    EXPECT_EQ(file["url"], "//127.0.0.1:4443/assets/pic.png");
    EXPECT_EQ(file["contentType"], "image/png");
    EXPECT_EQ(file["details"]["size"], 7);
}

TEST_F(SpaceFolder, MissingOrIncompleteSettingsFailWithAReason)
{
    std::string error;
    // The first attempt has no settings file and the second lacks the token; each error must name
    // what is missing.
    EXPECT_FALSE(ContentSpace::Load(root, error));
    EXPECT_NE(error.find("space.json"), std::string::npos);
    Write("space.json", R"({"spaceId":"x"})");
    EXPECT_FALSE(ContentSpace::Load(root, error));
    EXPECT_NE(error.find("accessToken"), std::string::npos);
}

TEST_F(SpaceFolder, ServedOverHttps)
{
    Write("space.json", R"({"spaceId":"space0000001","accessToken":"token"})");
    // One link points to an asset that exists and the other to an entry that does not.
    Write("entries/item.json", R"({"sys":{"id":"i","contentType":{"sys":{"id":"galleryItem"}}},"fields":{"fullImageFile":{"sys":{"type":"Link","linkType":"Asset","id":"img"}},"other":{"sys":{"type":"Link","linkType":"Entry","id":"gone"}}}})");
    Write("assets/image.json", R"({"sys":{"id":"img"},"fields":{"file":{"url":"{{base}}/assets/pic.png"}}})");
    Write("files/pic.png", "PNGDATA");
    std::string error;
    auto space = ContentSpace::Load(root, error);
    ASSERT_TRUE(space) << error;
    LocalService local(std::move(*space));
    LocalClient http(local);
    const HttpResponse page = http.Fetch(local.AuthorizedRequest("galleryItem"));
    ASSERT_TRUE(page.Succeeded()) << page.error;
    const json body = json::parse(page.body);
    EXPECT_EQ(body["includes"]["Asset"][0]["fields"]["file"]["url"], local.service.FileHost() + "/assets/pic.png");
    // A dangling link does not fail the page: it is reported under errors with the id it pointed
    // to, while the good link is still resolved.
    EXPECT_EQ(body["errors"][0]["sys"]["id"], "notResolvable");
    EXPECT_EQ(body["errors"][0]["details"]["id"], "gone");
    const HttpResponse image = http.Fetch(GetRequest("https:" + body["includes"]["Asset"][0]["fields"]["file"]["url"].get<std::string>()));
    EXPECT_EQ(image.body, "PNGDATA");
}

// Returns tightly packed RGB rows, or an empty vector when the bytes are no valid PNG, in which
// case width and height are left untouched.
std::vector<unsigned char> DecodePng(const std::string& bytes, png_uint_32& width, png_uint_32& height)
{
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        return {};
    // The format must be set between the two reads, because PNG_IMAGE_SIZE depends on it: at three
    // bytes a pixel, 200 x 200 needs 120000 bytes.
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
        return {};
    width = image.width;
    height = image.height;
    return pixels;
}

TEST(SyntheticSpace, ImagesDecodeAsDistinctPngs)
{
    SyntheticSpaceOptions options;
    options.galleryItems = 2;
    options.imageSide = 200;
    const ContentSpace space = SyntheticSpace::Make(options);
    png_uint_32 width = 0, height = 0;
    const auto first = DecodePng(space.Files.at(SyntheticSpace::FileName(1)).bytes, width, height);
    ASSERT_FALSE(first.empty()) << "not a valid PNG";
    EXPECT_EQ(width, 200u);
    EXPECT_EQ(height, 200u);
    const auto second = DecodePng(space.Files.at(SyntheticSpace::FileName(2)).bytes, width, height);
    ASSERT_FALSE(second.empty());
    // Compares pixels rather than file bytes, so a mere difference in compression would not pass
    // as a different image.
    EXPECT_NE(first, second);
}

}
}
