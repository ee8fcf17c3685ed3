#include "content/content_snapshot.h"
#include "content/file_utility.h"
#include "platform/core/log.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace orvane {
namespace {

namespace fs = std::filesystem;

// Gives an empty string for a file that cannot be opened, so a missing file shows up as a failed
// comparison with the expected text.
std::string Read(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Creates the parent folders first, because an output stream does not make them and would fail
// silently here.
void Write(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Has the length of a SHA-256 hash in hexadecimal, the form the index accepts both as a hash and
// as the name of a cached image.
const std::string HASH(64, 'a');

TEST(SnapshotIndex, ReadsBackWhatItWritesAndRefusesNamesOutsideTheCaches)
{
    SnapshotIndex index;
    index.Space = "orvanedemo01";
    index.Locale = "nb-NO";
    index.NewestUpdatedAt = "2024-04-02T16:40:00.000Z";
    index.Files = { { "manifest.nb-NO.txt", 12, HASH }, { "ImageCache/" + HASH + ".img", 3, HASH } };
    std::string problem;
    auto read = SnapshotIndex::Parse(index.Serialise(), problem);
    ASSERT_TRUE(read) << problem;
    EXPECT_EQ(read->Space, "orvanedemo01");
    EXPECT_EQ(read->Locale, "nb-NO");
    EXPECT_EQ(read->Files.size(), 2u);
    EXPECT_EQ(read->Files[1].Name, "ImageCache/" + HASH + ".img");

    // This head is complete, with an empty locale, so each refusal below is due to the one line
    // added after it: a name that leaves the folder, a name of the wrong form, a size or hash that
    // does not parse, or surplus text.
    const std::string head = "orvane-snapshot 1\nspace s\nlocale \nupdatedAt x\n";
    for (const std::string& line : { "file ../manifest.txt 1 " + HASH, "file /etc/passwd.txt 1 " + HASH, "file ImageCache/../../x.txt 1 " + HASH,
             "file ImageCache/abc.img 1 " + HASH, "file manifest.json 1 " + HASH, "file manifest.txt one " + HASH, std::string("file manifest.txt 1 xyz"),
             "file manifest.txt 1 " + HASH + " more", std::string("unknown line") }) {
        EXPECT_FALSE(SnapshotIndex::Parse(head + line + "\n", problem)) << line;
    }
    // A different format number is refused, and so is an index without its space line.
    EXPECT_FALSE(SnapshotIndex::Parse("orvane-snapshot 2\n", problem));
    EXPECT_FALSE(SnapshotIndex::Parse("orvane-snapshot 1\nlocale \n", problem));
}

TEST(ContentSnapshot, TheNewestUpdatedAtOfAManifestIsFoundAtAnyDepth)
{
    // The newest time sits in the included assets, neither first nor last in the text, so taking
    // the first or last one found would give a wrong answer.
    EXPECT_EQ(ContentSnapshot::NewestUpdatedAt(R"({"items":[{"sys":{"updatedAt":"2024-03-01T00:00:00Z"}}],
        "includes":{"Asset":[{"sys":{"updatedAt":"2024-05-01T00:00:00Z"}}],"Entry":[{"sys":{"updatedAt":"2024-04-01T00:00:00Z"}}]}})"),
        "2024-05-01T00:00:00Z");
    EXPECT_EQ(ContentSnapshot::NewestUpdatedAt("{}"), "");
    EXPECT_EQ(ContentSnapshot::NewestUpdatedAt("not json"), "");
}

TEST(ContentSnapshot, AManifestNestedDeeperThanAnyServiceSendsIsReadWithoutRunningOutOfStack)
{
    constexpr int DEPTH = 100000;
    std::string body = R"({"items":[{"sys":{"updatedAt":"2024-03-01T00:00:00Z"}}],"deep":)";
    for (int i = 0; i < DEPTH; ++i)
        body += R"({"a":)";
    body += R"({"updatedAt":"2099-01-01T00:00:00Z"})";
    body += std::string(DEPTH, '}') + "}";
    EXPECT_EQ(ContentSnapshot::NewestUpdatedAt(body), "2024-03-01T00:00:00Z");
    // The same depth of arrays.
    EXPECT_EQ(ContentSnapshot::NewestUpdatedAt(std::string(DEPTH, '[') + std::string(DEPTH, ']')), "");
}

// Builds a valid snapshot of two manifests and one image for space1 with no locale. Tests then
// spoil one thing at a time and call Seed, whose defaults match that snapshot.
class SeedTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        root = fs::path(::testing::TempDir()) / ("seed-" + std::to_string(::getpid()));
        fs::remove_all(root);
        Write(root / "work/manifest.txt", "about");
        Write(root / "work/galleryManifest.txt", "gallery");
        Write(root / "work/ImageCache" / (HASH + ".img"), "image");
        SnapshotIndex index;
        index.Space = "space1";
        // Write returns a problem if there is one, so a false result means that the snapshot was
        // written.
        ASSERT_FALSE(ContentSnapshot::Write(root / "work", { "manifest.txt", "galleryManifest.txt", "ImageCache/" + HASH + ".img" }, index, snapshot()));
    }
    void TearDown() override { fs::remove_all(root); }
    fs::path snapshot() const { return root / "snapshot"; }
    fs::path data() const { return root / "data"; }
    ContentSnapshot::Seeding Seed(const std::string& space = "space1", const std::string& locale = "")
    {
        return ContentSnapshot::Seed(snapshot(), data(), "manifest.txt", "galleryManifest.txt", space, locale);
    }

    fs::path root;
    CaptureLog log;
};

TEST_F(SeedTest, AFolderWithoutACacheGetsEveryFile)
{
    EXPECT_EQ(Seed(), ContentSnapshot::Seeding::Seeded);
    EXPECT_EQ(Read(data() / "manifest.txt"), "about");
    EXPECT_EQ(Read(data() / "galleryManifest.txt"), "gallery");
    EXPECT_EQ(Read(data() / "ImageCache" / (HASH + ".img")), "image");
}

TEST_F(SeedTest, ACacheAnotherSpaceOrLocaleOrADamagedSnapshotSeedsNothing)
{
    struct Case {
        const char* name;
        std::function<void()> prepare;
        std::string space;
        std::string locale;
        ContentSnapshot::Seeding outcome;
        const char* warning;
    };
    // The changed image has the same length as the original, five bytes, so its size alone cannot
    // give it away and the hash has to. Outcomes without a warning text are ordinary reasons not
    // to seed.
    for (const auto& c : {
             Case { "a gallery cache", [&] { Write(data() / "galleryManifest.txt", "mine"); }, "space1", "", ContentSnapshot::Seeding::CacheThere, nullptr },
             Case { "another space", [] { }, "space2", "", ContentSnapshot::Seeding::OtherSpace, nullptr },
             Case { "another locale", [] { }, "space1", "nb-NO", ContentSnapshot::Seeding::OtherLocale, nullptr },
             Case { "a changed image", [&] { Write(snapshot() / "ImageCache" / (HASH + ".img"), "imagE"); }, "space1", "",
                 ContentSnapshot::Seeding::Damaged, "does not match the index" },
             Case { "a missing file", [&] { fs::remove(snapshot() / "galleryManifest.txt"); }, "space1", "", ContentSnapshot::Seeding::Damaged,
                 "galleryManifest.txt" },
             Case { "a damaged index", [&] { Write(snapshot() / "index.txt", "orvane-snapshot 1\nfile ../x.txt 1 " + HASH + "\n"); }, "space1", "",
                 ContentSnapshot::Seeding::Damaged, "is skipped" },
         }) {
        SCOPED_TRACE(c.name);
        // The rows share one test, so the folders are rebuilt by hand; otherwise the damage done
        // by one row would reach the next.
        TearDown();
        SetUp();
        log.Clear();
        c.prepare();
        EXPECT_EQ(Seed(c.space, c.locale), c.outcome);
        // Seeding is all or nothing: even when only one file is bad, neither the manifest nor the
        // image folder may appear.
        EXPECT_FALSE(fs::exists(data() / "manifest.txt"));
        EXPECT_FALSE(fs::exists(data() / "ImageCache"));
        if (c.warning) {
            auto warnings = log.Texts(LogLevel::Warning);
            EXPECT_TRUE(warnings.size() == 1 && warnings[0].find(c.warning) != std::string::npos) << c.warning;
        }
    }
}

TEST_F(SeedTest, ASnapshotNamingOtherFilesOrOneFileTwiceSeedsNothing)
{
    auto image = "ImageCache/" + HASH + ".img";
    for (const std::vector<std::string>& files : { std::vector<std::string> { "manifest.txt", "analyticsInstance.txt" },
             std::vector<std::string> { "manifest.txt", "locales.txt", "galleryManifest.txt" },
             std::vector<std::string> { "manifest.txt", "manifest.nb-NO.txt" }, std::vector<std::string> { "manifest.txt", image, image } }) {
        SCOPED_TRACE(files.back());
        TearDown();
        SetUp();
        log.Clear();
        for (const auto& name : files)
            Write(root / "work" / name, "planted");
        SnapshotIndex index;
        index.Space = "space1";
        // The writer copies what it is given; the reader decides what a data folder may receive.
        ASSERT_FALSE(ContentSnapshot::Write(root / "work", files, index, snapshot()));
        EXPECT_EQ(Seed(), ContentSnapshot::Seeding::Damaged);
        EXPECT_TRUE(!fs::exists(data()) || fs::is_empty(data()));
        EXPECT_EQ(log.Texts(LogLevel::Warning).size(), 1u);
    }
}

TEST_F(SeedTest, TheIndexOfABigGalleryIsReadBack)
{
    // 3,700 images make an index of over a megabyte. Their files are not there, so the seeding stops
    // at the first one: what matters is that the index itself was read, not taken for no snapshot.
    SnapshotIndex index;
    index.Space = "space1";
    for (int i = 0; i < 3700; ++i) {
        auto hash = ContentSnapshot::Sha256Hex(std::to_string(i));
        index.Files.push_back({ "ImageCache/" + hash + ".img", 123456, hash });
        index.Files.push_back({ "ImageCache/" + hash + ".meta", 321, hash });
    }
    auto text = index.Serialise();
    ASSERT_GT(text.size(), 1024u * 1024u);
    Write(snapshot() / "index.txt", text);
    EXPECT_EQ(Seed(), ContentSnapshot::Seeding::Damaged);
    auto warnings = log.Texts(LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("ImageCache/"), std::string::npos) << warnings[0];
}

TEST_F(SeedTest, ASnapshotTooBigForItsReaderIsNeverWritten)
{
    std::vector<std::string> files;
    for (std::size_t i = 0; files.size() * SnapshotIndex::LineBytes("ImageCache/" + HASH + ".meta") <= SnapshotIndex::MAX_BYTES; ++i)
        files.push_back("ImageCache/" + ContentSnapshot::Sha256Hex(std::to_string(i)) + ".meta");
    auto other = root / "too-big";
    auto problem = ContentSnapshot::Write(root / "work", files, SnapshotIndex {}, other);
    ASSERT_TRUE(problem);
    EXPECT_NE(problem->find("larger than"), std::string::npos) << *problem;
    EXPECT_FALSE(fs::exists(other));
}

}
}
