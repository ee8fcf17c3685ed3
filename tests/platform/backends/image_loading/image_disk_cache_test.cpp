#include "platform/backends/image_loading/image_disk_cache.h"

#include "platform/core/log.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <thread>

#include <sys/stat.h>

namespace orvane {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr std::string_view URL = "https://images.example.test/space/asset/photo.jpg";

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const fs::path& path, std::string_view text)
{
    // The temporary stream is closed at the end of this statement, so the test's next line already
    // sees the bytes. The length comes from the view, so NUL bytes are written too.
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(text.data(), std::streamsize(text.size()));
}

std::set<std::string> FilesIn(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        names.insert(fs::relative(entry.path(), folder).string());
    return names;
}

class ImageDiskCacheTest : public testing::Test {
protected:
    void SetUp() override
    {
        _Root = fs::path(testing::TempDir()) / ("image_cache_test_" + std::to_string(std::random_device {}()));
        fs::create_directories(_Root / "data");
        _Cache = Open();
        ASSERT_TRUE(_Cache);
    }
    void TearDown() override { fs::remove_all(_Root); }

    std::unique_ptr<ImageDiskCache> Open(std::size_t maxFiles = ImageDiskCacheOptions::DEFAULT_MAX_FILES_PER_FOLDER)
    {
        ImageDiskCacheOptions options;
        options.folder = ImageDiskCache::FolderIn(_Root / "data");
        options.maxAge = 24h;
        options.maxFilesPerFolder = maxFiles;
        // Captures the fixture, not the time: caches that are already open see a later change of
        // _Now, and none of them may outlive the fixture.
        options.now = [this] { return _Now; };
        return ImageDiskCache::Open(std::move(options));
    }
    fs::path Folder() const { return _Root / "data" / "ImageCache"; }
    fs::path DataFile(std::string_view url) const { return Folder() / (ImageDiskCache::FileNameFor(url) + ".img"); }
    fs::path MetadataFile(std::string_view url) const
    {
        return Folder() / (ImageDiskCache::FileNameFor(url) + ".meta");
    }

    fs::path _Root;
    // DamagedMetadataIsAMissWithAWarning searches the metadata for "stored 1700000000", so another
    // start time has to be changed there too.
    std::chrono::system_clock::time_point _Now { std::chrono::seconds(1'700'000'000) };
    std::unique_ptr<ImageDiskCache> _Cache;
    CaptureLog _Log;
};

TEST_F(ImageDiskCacheTest, StoredImagesComeBackWithTheirValidators)
{
    EXPECT_FALSE(_Cache->Lookup(URL));
    // The explicit length of 10 keeps the NUL in the middle (3 + 1 + 6 bytes); without it the
    // string would end after three bytes.
    ASSERT_TRUE(_Cache->Store(URL, std::string("\xFF\xD8\xFF\0binary", 10), "\"v1\"", "Wed, 21 Oct 2015 07:28:00 GMT"));

    const auto image = _Cache->Lookup(URL);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->bytes, std::string("\xFF\xD8\xFF\0binary", 10));
    EXPECT_EQ(image->etag, "\"v1\"");
    EXPECT_EQ(image->lastModified, "Wed, 21 Oct 2015 07:28:00 GMT");
    EXPECT_EQ(image->storedAt, _Now);
    EXPECT_EQ(image->age, 0s);
    EXPECT_TRUE(image->isFresh);
    EXPECT_FALSE(_Cache->Lookup("https://images.example.test/other.jpg"));
    EXPECT_TRUE(_Log.Texts(LogLevel::Warning).empty());

    // Survives a new cache over the same folder (the next run of the app).
    EXPECT_EQ(Open()->Lookup(URL)->bytes, image->bytes);
}

TEST_F(ImageDiskCacheTest, FreshnessFollowsTheInjectedClock)
{
    ASSERT_TRUE(_Cache->Store(URL, "bytes", "\"e\""));
    const auto storedAt = _Now;
    // An empty maxAge means the fixture's 24 h. The limit itself is already stale: fresh at 24h -
    // 1s, not at 24h. A limit given to Lookup replaces the default, so an image 1 h old is stale
    // under 1h. A negative age is stale although it is below the limit.
    const struct {
        std::chrono::seconds sinceStore;
        std::optional<std::chrono::seconds> maxAge;
        bool fresh;
    } cases[] = {
        { 0s, {}, true }, { 24h - 1s, {}, true }, { 24h, {}, false }, { 30 * 24h, {}, false }, { 1h, 1h + 1s, true },
        { 1h, 1h, false }, { 86399s, 86400s, true }, { 86400s, 86400s, false },
        { -1s, {}, false }, // the clock was set back
    };
    for (const auto& [sinceStore, maxAge, fresh] : cases) {
        SCOPED_TRACE(std::to_string(sinceStore.count()) + " s");
        // Counted from the store, not added up, so the rows do not depend on their order. One
        // store serves them all, since a stale lookup leaves the files in place.
        _Now = storedAt + sinceStore;
        const auto image = _Cache->Lookup(URL, maxAge);
        ASSERT_TRUE(image) << "a stale image is still returned, for a conditional request";
        EXPECT_EQ(image->isFresh, fresh);
        EXPECT_EQ(image->age, sinceStore);
        EXPECT_EQ(image->bytes, "bytes");
    }
}

TEST_F(ImageDiskCacheTest, TouchAfterNotModifiedMakesTheImageFreshAndKeepsOrReplacesValidators)
{
    ASSERT_TRUE(_Cache->Store(URL, "bytes", "\"v1\"", "Mon, 01 Jan 2024 00:00:00 GMT"));
    _Now += 48h;
    auto stale = _Cache->Lookup(URL);
    ASSERT_TRUE(stale);
    EXPECT_FALSE(stale->isFresh);
    EXPECT_EQ(stale->ValidationHeaders(),
        (std::vector<std::pair<std::string, std::string>> {
            { "If-None-Match", "\"v1\"" }, { "If-Modified-Since", "Mon, 01 Jan 2024 00:00:00 GMT" } }));

    ASSERT_TRUE(_Cache->Touch(URL));
    auto touched = _Cache->Lookup(URL);
    EXPECT_TRUE(touched->isFresh);
    EXPECT_EQ(touched->storedAt, _Now);
    EXPECT_EQ(touched->etag, "\"v1\"");

    _Now += 48h;
    // Validators are replaced one by one: the new tag takes over, while the date, not given here,
    // stays. The Touch above passed neither and kept both.
    ASSERT_TRUE(_Cache->Touch(URL, "\"v2\""));
    EXPECT_EQ(_Cache->Lookup(URL)->etag, "\"v2\"");
    EXPECT_EQ(_Cache->Lookup(URL)->lastModified, "Mon, 01 Jan 2024 00:00:00 GMT");

    EXPECT_FALSE(_Cache->Touch("https://images.example.test/never-stored.jpg"));
}

TEST_F(ImageDiskCacheTest, FileNamesAreTheHashOfTheAddressAndNothingEscapesTheFolder)
{
    // The SHA-256 of "abc" in lowercase hex. It pins the naming scheme; under another one, a cache
    // would not find files it wrote before.
    EXPECT_EQ(ImageDiskCache::FileNameFor("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");

    const std::string hostile[] = {
        "https:../../../escaped.jpg",
        "https://host/../../../../tmp/escaped.jpg",
        "/etc/passwd",
        "..\\..\\escaped.jpg",
        "https://host/" + std::string(5000, 'a') + ".jpg",
    };
    // Taken before the stores, so that removing the expected names from a later listing must give
    // exactly this set again.
    const auto outside = FilesIn(_Root);
    for (const auto& url : hostile)
        ASSERT_TRUE(_Cache->Store(url, "bytes of " + url)) << url;

    std::set<std::string> expected;
    for (const auto& url : hostile) {
        expected.insert(ImageDiskCache::FileNameFor(url) + ".img");
        expected.insert(ImageDiskCache::FileNameFor(url) + ".meta");
        EXPECT_EQ(_Cache->Lookup(url)->bytes, "bytes of " + url);
    }
    EXPECT_EQ(FilesIn(Folder()), expected);
    auto after = FilesIn(_Root);
    for (const auto& name : expected)
        after.erase((fs::path("data") / "ImageCache" / name).string());
    EXPECT_EQ(after, outside);
}

TEST_F(ImageDiskCacheTest, StoringAgainReplacesTheImageAndLeavesNoTemporaryFiles)
{
    ASSERT_TRUE(_Cache->Store(URL, "first version", "\"1\""));
    // Store drops validators that are not passed again, where Touch would keep them.
    ASSERT_TRUE(_Cache->Store(URL, "second", ""));
    const auto image = _Cache->Lookup(URL);
    EXPECT_EQ(image->bytes, "second");
    EXPECT_EQ(image->etag, "") << "the old validator belongs to the old bytes";
    EXPECT_EQ(FilesIn(Folder()).size(), 2u);
}

TEST_F(ImageDiskCacheTest, AnInterruptedWriteIsNeverServed)
{
    ASSERT_TRUE(_Cache->Store(URL, "old bytes"));
    // A crash after the data file was renamed but before its metadata was: new data, old metadata.
    WriteFile(DataFile(URL), "new bytes");
    // And a temporary file that was never renamed.
    WriteFile(Folder() / (ImageDiskCache::FileNameFor(URL) + ".img.tmp.12"), "half");

    auto reopened = Open();
    // Checked before any lookup, so opening the cache is what has to clear the leftover.
    EXPECT_FALSE(fs::exists(Folder() / (ImageDiskCache::FileNameFor(URL) + ".img.tmp.12")));
    // Both texts are nine bytes long, so the size in the metadata still fits and the hash has to
    // tell them apart.
    EXPECT_FALSE(reopened->Lookup(URL));
    EXPECT_EQ(_Log.Count("Image cache: " + ImageDiskCache::FileNameFor(URL)
                  + ".img does not match its metadata; treated as a miss"),
        1u);
    EXPECT_TRUE(FilesIn(Folder()).empty()) << "the mismatched pair is removed";
    ASSERT_TRUE(reopened->Store(URL, "fetched again"));
    EXPECT_EQ(reopened->Lookup(URL)->bytes, "fetched again");
}

TEST_F(ImageDiskCacheTest, DamagedMetadataIsAMissWithAWarning)
{
    const auto hash = ImageDiskCache::FileNameFor(URL);
    // The lambda runs at once and yields a valid record to damage below. It uses EXPECT because
    // ASSERT needs a function that returns nothing.
    const auto good = [&] {
        EXPECT_TRUE(_Cache->Store(URL, "bytes"));
        return ReadFile(MetadataFile(URL));
    }();
    auto replaced = [&](std::string from, std::string to) {
        auto text = good;
        // The text looked for must be in the record; otherwise find returns npos and replace
        // throws std::out_of_range.
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    // Size 5 is the length of "bytes". In the last row the unknown key alone would be accepted, as
    // the end of this test shows, so the sheer length must be what is refused.
    const struct {
        const char* name;
        std::string metadata;
    } cases[] = {
        { "empty", "" },
        { "another format", replaced("orvane-image-cache 1", "orvane-image-cache 9") },
        { "no hash", replaced("sha256 ", "sha1 ") },
        { "stored time not a number", replaced("stored 1700000000", "stored 17000x0000") },
        { "negative size", replaced("size 5", "size -5") },
        { "size of other bytes", replaced("size 5", "size 6") },
        { "url of another image", replaced(std::string(URL), "https://images.example.test/other.jpg") },
        { "a key twice", good + "size 5\n" },
        { "cut mid-line", good.substr(0, good.size() - 10) },
        { "binary junk", std::string("\0\xFF\xFE garbage \n\n\n", 16) },
        { "huge", good + "comment " + std::string(100'000, 'x') + "\n" },
    };
    for (const auto& [name, metadata] : cases) {
        SCOPED_TRACE(name);
        // Stored anew for each row, because the failed lookup of the row before removed both
        // files.
        ASSERT_TRUE(_Cache->Store(URL, "bytes"));
        WriteFile(MetadataFile(URL), metadata);
        // Cleared after the store, so the single line counted below comes from Lookup.
        _Log.Clear();
        EXPECT_FALSE(_Cache->Lookup(URL));
        EXPECT_EQ(_Log.Lines().size(), 1u);
        EXPECT_TRUE(_Log.Contains("Image cache: damaged metadata in " + hash + ".meta; treated as a miss")
            || _Log.Contains("Image cache: " + hash + ".img does not match its metadata; treated as a miss"))
            << testing::PrintToString(_Log.Texts());
        EXPECT_FALSE(fs::exists(DataFile(URL)));
        EXPECT_FALSE(fs::exists(MetadataFile(URL)));
    }

    // Keys a later version may add do not make the record damaged.
    ASSERT_TRUE(_Cache->Store(URL, "bytes"));
    // The earlier record still fits, as the bytes and the clock are unchanged. A known key given
    // twice is damage; an unknown key is not.
    WriteFile(MetadataFile(URL), good + "content-type image/jpeg\n");
    EXPECT_TRUE(_Cache->Lookup(URL));
}

TEST_F(ImageDiskCacheTest, DamagedOrMissingDataIsAMissWithAWarning)
{
    ASSERT_TRUE(_Cache->Store(URL, "the bytes"));
    WriteFile(DataFile(URL), "the bytez");
    EXPECT_FALSE(_Cache->Lookup(URL));
    ASSERT_TRUE(_Cache->Store(URL, "the bytes"));
    fs::remove(DataFile(URL));
    EXPECT_FALSE(_Cache->Lookup(URL));
    EXPECT_TRUE(
        _Log.Contains("Image cache: " + ImageDiskCache::FileNameFor(URL) + ".img is missing; treated as a miss"));
    EXPECT_EQ(_Log.Texts(LogLevel::Warning).size(), 2u);
}

TEST_F(ImageDiskCacheTest, TheOldestImagesGoWhenTheFolderIsFull)
{
    auto cache = Open(3);
    const std::string urls[]
        = { "https://h/1.jpg", "https://h/2.jpg", "https://h/3.jpg", "https://h/4.jpg", "https://h/5.jpg" };
    // The stored time decides who goes, so it must differ between images: these get minutes 0, 1
    // and 2, and the Touch below falls at minute 3.
    for (int i = 0; i < 3; ++i, _Now += 1min)
        ASSERT_TRUE(cache->Store(urls[i], urls[i]));
    // Confirmed by the server last, so the first image is now the newest.
    ASSERT_TRUE(cache->Touch(urls[0]));
    _Now += 1min;
    // A fourth image exceeds the limit of three. The stored times are now 3, 1, 2 and 4, so the
    // second address goes.
    ASSERT_TRUE(cache->Store(urls[3], urls[3]));
    EXPECT_TRUE(cache->Lookup(urls[0]));
    EXPECT_FALSE(cache->Lookup(urls[1]));
    EXPECT_TRUE(cache->Lookup(urls[2]));
    EXPECT_TRUE(cache->Lookup(urls[3]));
    // A data file without metadata is cleared out on the next store.
    WriteFile(Folder() / (ImageDiskCache::FileNameFor("https://h/orphan.jpg") + ".img"), "orphan");
    _Now += 1min;
    ASSERT_TRUE(cache->Store(urls[4], urls[4]));
    // With stored times 3, 2, 4 and 5 the third address is the oldest. It was looked up just
    // above, so a lookup does not protect an image.
    EXPECT_FALSE(cache->Lookup(urls[2]));
    // The limit counts images, and each has two files: three images make six, and the orphan is
    // gone.
    EXPECT_EQ(FilesIn(Folder()).size(), 6u);
}

TEST_F(ImageDiskCacheTest, LineBreaksNeverReachTheMetadata)
{
    // Written out as it is, this address would add a line to the metadata that reads like a stored
    // time.
    EXPECT_FALSE(_Cache->Store("https://h/a.jpg\nstored 0", "bytes"));
    // The explicit length keeps the NUL inside the address; a plain C string would end after
    // ".jpg".
    EXPECT_FALSE(_Cache->Store(std::string("https://h/a.jpg\0../../x", 24), "bytes"));
    EXPECT_TRUE(_Cache->Store(URL, "bytes", "\"e\"\r\nsize 0", "ok date"));
    const auto image = _Cache->Lookup(URL);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->etag, "");
    EXPECT_EQ(image->lastModified, "ok date");
    EXPECT_EQ(_Log.Texts(LogLevel::Warning).size(), 3u);
}

TEST_F(ImageDiskCacheTest, AFailedStoreReportsItAndLeavesNoTemporaryFiles)
{
    // A folder where the data file should go: the rename into place fails.
    fs::create_directories(DataFile(URL) / "blocker");
    EXPECT_FALSE(_Cache->Store(URL, "bytes"));
    EXPECT_EQ(_Log.Texts(LogLevel::Warning).size(), 1u);
    // These two are the folder standing in for the data file and the blocker inside it; no
    // temporary file or metadata may remain.
    EXPECT_EQ(FilesIn(Folder()).size(), 2u) << testing::PrintToString(FilesIn(Folder()));
    EXPECT_FALSE(_Cache->Lookup(URL));
}

TEST_F(ImageDiskCacheTest, AFolderThatCannotBeMadeGivesNoCache)
{
    WriteFile(_Root / "file", "not a folder");
    ImageDiskCacheOptions options;
    // The parent is a regular file, so the folder cannot be created whatever rights the test runs
    // with.
    options.folder = _Root / "file" / "ImageCache";
    EXPECT_FALSE(ImageDiskCache::Open(options));
    EXPECT_EQ(_Log.Texts(LogLevel::Warning).size(), 1u);
}

TEST_F(ImageDiskCacheTest, ConcurrentStoresNeverServeMixedBytes)
{
    // Letters and lengths differ, so a mix of two stores or a cut-off version matches none of the
    // three.
    const std::string versions[] = { std::string(300'000, 'a'), std::string(200'000, 'b'), std::string(250'000, 'c') };
    std::vector<std::thread> threads;
    std::atomic<int> bad { 0 };
    for (int t = 0; t < 3; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 20; ++round) {
                _Cache->Store(URL, versions[t]);
                // A miss does not count as bad; the check for warnings at the end covers a lookup
                // that met new data with old metadata.
                if (const auto image = _Cache->Lookup(URL))
                    if (image->bytes != versions[0] && image->bytes != versions[1] && image->bytes != versions[2])
                        ++bad;
            }
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(bad.load(), 0);
    EXPECT_TRUE(_Log.Texts(LogLevel::Warning).empty());
}


// A cache file that is no file the cache wrote: a FIFO (whose plain open waits for a writer for
// good), a link to /dev/zero (endless), a sparse file far larger than its metadata records, or one
// over the image limit. Each is a miss at once, with a warning, and is removed, so the next
// download stores a good copy again.
TEST_F(ImageDiskCacheTest, ACacheFileThatIsAFifoADeviceOrHugeIsAMissAtOnce)
{
    struct Case {
        const char* name;
        bool metadata;
        std::function<void(const fs::path&)> plant;
        const char* warning;
    } cases[] = {
        { "data a FIFO", false, [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }, "is not a regular file" },
        { "data a link to /dev/zero", false, [](const fs::path& at) { fs::create_symlink("/dev/zero", at); }, "is not a regular file" },
        { "data a sparse 8 GB file", false,
            [](const fs::path& at) {
                WriteFile(at, "");
                fs::resize_file(at, 8ull << 30);
            },
            "holds 8589934592 bytes, more than the 9 it may hold" },
        { "metadata a FIFO", true, [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }, "damaged metadata" },
        { "metadata a link to /dev/zero", true, [](const fs::path& at) { fs::create_symlink("/dev/zero", at); }, "damaged metadata" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        _Log.Clear();
        ASSERT_TRUE(_Cache->Store(URL, "the bytes"));
        const auto at = c.metadata ? MetadataFile(URL) : DataFile(URL);
        fs::remove(at);
        c.plant(at);
        EXPECT_FALSE(_Cache->Lookup(URL));
        EXPECT_FALSE(_Cache->Holds(URL));
        ASSERT_EQ(_Log.Texts(LogLevel::Warning).size(), 1u);
        EXPECT_NE(_Log.Texts(LogLevel::Warning)[0].find(c.warning), std::string::npos) << _Log.Texts(LogLevel::Warning)[0];
        std::error_code error;
        EXPECT_FALSE(fs::exists(fs::symlink_status(at, error))) << "the planted file is removed";
        ASSERT_TRUE(_Cache->Store(URL, "the bytes"));
        ASSERT_TRUE(_Cache->Lookup(URL));
        EXPECT_EQ(_Cache->Lookup(URL)->bytes, "the bytes");
    }
}

// Metadata that claims more than an image may be is never followed into a read of that size.
TEST_F(ImageDiskCacheTest, ADataFileOverTheImageLimitIsAMissWithoutBeingRead)
{
    ImageDiskCacheOptions options;
    options.folder = Folder();
    options.maxImageBytes = 4;
    auto small = ImageDiskCache::Open(std::move(options));
    ASSERT_TRUE(small->Store(URL, "the bytes"));
    EXPECT_FALSE(small->Lookup(URL));
    ASSERT_EQ(_Log.Texts(LogLevel::Warning).size(), 1u);
    EXPECT_NE(_Log.Texts(LogLevel::Warning)[0].find("holds 9 bytes, more than the 4 it may hold"), std::string::npos)
        << _Log.Texts(LogLevel::Warning)[0];
}

}
}

namespace orvane {
namespace {

// A window of another size asks other addresses of the same pictures.
TEST_F(ImageDiskCacheTest, AnotherSizeOfThePictureStandsInWhenTheSizeAskedIsNotHeld)
{
    const std::string base(URL);
    const std::string small = base + "?w=339&h=339&fit=fill&fm=webp&q=80";
    const std::string large = base + "?w=452&h=452&fit=fill&fm=webp&q=80";
    const std::string asked = base + "?w=400&h=400&fit=fill&fm=webp&q=80";
    const std::string other = "https://images.example.test/space/asset/other.jpg?w=400&h=400&fit=fill&fm=webp&q=80";
    ASSERT_TRUE(_Cache->Store(small, "small bytes"));
    ASSERT_TRUE(_Cache->Store(large, "large bytes"));
    EXPECT_FALSE(_Cache->Holds(asked));
    EXPECT_FALSE(_Cache->Lookup(asked));

    // A cache opened on the folder learns the sizes from the metadata; the one that stored them knows already.
    auto reopened = Open();
    for (ImageDiskCache* cache : { _Cache.get(), reopened.get() }) {
        EXPECT_TRUE(cache->HoldsAnySize(asked));
        EXPECT_FALSE(cache->HoldsAnySize(other));
        EXPECT_FALSE(cache->LookupNearestSize(other));
        auto nearest = cache->LookupNearestSize(asked);
        ASSERT_TRUE(nearest);
        EXPECT_EQ(nearest->bytes, "large bytes");
        EXPECT_EQ(nearest->url, large);
    }
    // Stored after the folder was read: known at once.
    ASSERT_TRUE(_Cache->Store(asked, "asked bytes"));
    EXPECT_EQ(_Cache->LookupNearestSize(asked)->bytes, "asked bytes");
    _Cache->Remove(asked);

    // A damaged nearest copy is a miss with its warning, and the next size serves.
    WriteFile(DataFile(large), "large bytez");
    auto next = reopened->LookupNearestSize(asked);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->bytes, "small bytes");
    EXPECT_TRUE(_Log.Contains("Image cache: " + ImageDiskCache::FileNameFor(large) + ".img does not match its metadata; treated as a miss"));
    // Gone copies are no size at all.
    _Cache->Remove(small);
    EXPECT_FALSE(reopened->HoldsAnySize(asked));
    EXPECT_FALSE(reopened->LookupNearestSize(asked));
}

}
}
