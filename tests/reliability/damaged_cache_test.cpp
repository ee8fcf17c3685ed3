// Cache files found damaged at start: the app says so in a warning, never crashes, and loads afresh
// from the service as soon as it can be reached.

#include "tests/reliability/app_under_fault.h"

#include <sys/stat.h>

namespace orvane::reliability {
namespace {

struct Damage {
    const char* name;
    // Puts the damaged file (or folder) at `path`.
    void (*make)(const fs::path& path);
};

const Damage DAMAGES[] = {
    { "empty", [](const fs::path& path) { WriteWhole(path, ""); } },
    { "truncated", [](const fs::path& path) { WriteWhole(path, R"({"sys":{"type":"Array"},"total":3,"items":[{"sys":{"id":"gallery-it)"); } },
    { "invalid JSON", [](const fs::path& path) { WriteWhole(path, "<html><body>not a manifest</body></html>"); } },
    { "binary bytes", [](const fs::path& path) { WriteWhole(path, std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xfe\x00\x01", 20)); } },
    { "a folder in place of the file", [](const fs::path& path) { fs::create_directories(path / "inside"); } },
    // Never opened as a cache: a FIFO would hold the start, /dev/zero would fill memory.
    { "a FIFO", [](const fs::path& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); } },
    { "a link to /dev/zero", [](const fs::path& path) { fs::create_symlink("/dev/zero", path); } },
    { "larger than a cache file may be", [](const fs::path& path) { WriteWhole(path, std::string(FileUtility::MAX_CACHE_FILE_BYTES + 1, ' ')); } },
};

class DamagedCache : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        local = new LocalService(SyntheticSpace::Make({ .galleryItems = 3, .imageSide = 8 }));
        goodCache = new std::map<std::string, std::string>(GoodCacheOf(*local, "damaged-golden"));
    }
    static void TearDownTestSuite()
    {
        delete goodCache;
        delete local;
    }
    static LocalService* local;
    static std::map<std::string, std::string>* goodCache;
};

LocalService* DamagedCache::local = nullptr;
std::map<std::string, std::string>* DamagedCache::goodCache = nullptr;

TEST_F(DamagedCache, OfflineAWarningAndTheNoConnectionScreenThenGotItLoadsAfresh)
{
    ASSERT_EQ(goodCache->size(), 2u);
    for (const char* damaged : { "manifest.txt", "galleryManifest.txt" }) {
        for (const auto& damage : DAMAGES) {
            SCOPED_TRACE(std::string(damaged) + ": " + damage.name);
            auto folder = FreshFolder("damaged");
            for (auto& [name, text] : *goodCache)
                WriteWhole(folder / name, text);
            fs::remove(folder / damaged);
            damage.make(folder / damaged);
            {
                AppUnderFault app(*local, folder, false);
                app.Run(START_WAIT);
                auto warnings = app.log.Texts(LogLevel::Warning);
                EXPECT_TRUE(std::any_of(warnings.begin(), warnings.end(), [](auto& line) { return line.find("cannot be used") != std::string::npos; }))
                    << app.LogDigest();
                EXPECT_TRUE(app.NoStateYet()) << app.State();
                EXPECT_TRUE(app.NoConnectionShown());
                // Online again, got it loads from the service and a good copy replaces the damaged file.
                app.Run("network on\ntap NoConnectionScreen/_GotItButton\nwait 4");
                EXPECT_TRUE(app.AtHome()) << app.State();
                EXPECT_EQ(app.scene->Inspect().LoadedContent().GalleryItems().size(), 3u);
            }
            if (fs::is_directory(folder / damaged)) {
                // A folder the app did not make is left alone; the app runs from memory.
                EXPECT_TRUE(fs::exists(folder / damaged / "inside"));
            } else {
                EXPECT_EQ(ReadWhole(folder / damaged), goodCache->at(damaged));
            }
            fs::remove_all(folder);
        }
    }
}

TEST_F(DamagedCache, OnlineTheServiceAnswersAndTheDamagedFileIsReplaced)
{
    for (const auto& damage : DAMAGES) {
        SCOPED_TRACE(damage.name);
        auto folder = FreshFolder("damaged-online");
        damage.make(folder / "manifest.txt");
        damage.make(folder / "galleryManifest.txt");
        {
            AppUnderFault app(*local, folder);
            app.Run(START_WAIT);
            EXPECT_TRUE(app.AtHome()) << app.State();
        }
        if (!fs::is_directory(folder / "manifest.txt")) {
            EXPECT_TRUE(CacheFiles(folder) == *goodCache);
        }
        fs::remove_all(folder);
    }
}

}
}
