// A content snapshot seeds a data folder that has no cache, so a first start offline has its texts
// and gallery; a cache already there, a damaged snapshot and an online answer each win over it. And
// the reader's language: content.locale asks for it, and each locale keeps its own cache.

#include "content/content_snapshot.h"
#include "driver/snapshot_command.h"
#include "platform/backends/image_loading/image_disk_cache.h"
#include "platform/core/texture.h"
#include "screens/gallery_list_item.h"
#include "screens/gallery_module.h"
#include "tests/reliability/app_under_fault.h"

namespace orvane::reliability {
namespace {

// Gives an empty title when no about content is loaded, so a caller's comparison fails with a
// message instead of dereferencing null.
std::string AboutTitle(AppUnderFault& app)
{
    auto& about = app.scene->Inspect().LoadedContent().AboutContent();
    return about ? about->Fields.Title : std::string();
}

// The demo snapshot's About text and its whole gallery, every picture in, and no alert.
void ExpectTheSnapshotsAboutAndGallery(AppUnderFault& app)
{
    EXPECT_EQ(AboutTitle(app), "About Orvane");
    auto& gallery = app.scene->Inspect().Gallery();
    // Stops this helper before the cells are read; the calling test itself goes on.
    ASSERT_TRUE(gallery.IsGalleryBuilt());
    EXPECT_EQ(gallery.Cells().size(), 27u);
    for (auto& cell : gallery.Cells())
        EXPECT_FALSE(cell->ImageContainer().TextureRef()->IsPlaceholder());
    EXPECT_FALSE(app.NoConnectionShown());
}

// One service and one snapshot of the demo space serve the whole suite, since making them is the
// slow part; each test gets its own data folder. A test may start several apps in turn on that
// folder, and each finds the cache the one before it left.
class ContentSnapshotTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        std::string error;
        auto space = ContentSpace::Load("demo", error);
        ASSERT_TRUE(space) << error;
        local = new LocalService(std::move(*space));
        ASSERT_TRUE(local->Started());
        snapshot = new fs::path(FreshFolder("snapshot"));
        SceneOptions options;
        local->ApplyTo(options.settings);
        options.assetsDir = "assets";
        std::ostringstream out, log;
        // The snapshot is made through the same command code a user would run, against the local
        // service, so the tests below read its real output.
        ASSERT_EQ(MakeSnapshot(std::move(options), *snapshot, out, log), 0) << log.str();
        ASSERT_NE(out.str().find("newest updatedAt 2024-04-02T16:40:00.000Z"), std::string::npos) << out.str();
        EXPECT_EQ(local->service.Stats("collect").requests, 0) << "a snapshot reports no use of the app";
    }
    static void TearDownTestSuite()
    {
        fs::remove_all(*snapshot);
        delete snapshot;
        delete local;
    }
    void SetUp() override
    {
        // The service outlives each test: a fault left set would reach the next one, and the
        // requests that made the snapshot would spoil the checks for zero requests.
        local->service.ClearFaults();
        local->service.ResetStats();
        folder = FreshFolder("seeded");
    }
    void TearDown() override { fs::remove_all(folder); }

    // Builds an app on the test's folder without clearing it. The caller must let the app go
    // before starting another or comparing final files, which is why the tests hold it in inner
    // blocks.
    std::unique_ptr<AppUnderFault> Start(bool networkOn, const fs::path& from, const std::string& locale = {})
    {
        // The settings come from the service; the snapshot and locale are set on top.
        auto app = std::make_unique<AppUnderFault>(*local, folder, networkOn, SHORT_TIMEOUT, [&](Settings& settings) {
            settings.Set(Settings::CONTENT_SNAPSHOT, from.string());
            settings.Set(Settings::CONTENT_LOCALE, locale);
        });
        return app;
    }

    fs::path folder;
    static LocalService* local;
    static fs::path* snapshot;
};

LocalService* ContentSnapshotTest::local = nullptr;
fs::path* ContentSnapshotTest::snapshot = nullptr;

TEST_F(ContentSnapshotTest, AFirstStartOfflineReachesHomeAndOpensTheGalleryFromTheSnapshotWithoutARequest)
{
    auto app = Start(false, *snapshot);
    app->Run("wait 3\ntap HomeState/AboutButton\nwait 2.5\ntap AboutState/NavBar/Gallery\nwait 4");
    ASSERT_TRUE(app->Logged("seeded the data folder"));
    EXPECT_TRUE(app->State().find("\"currentState\":\"AboutState\"") != std::string::npos) << app->State();
    ExpectTheSnapshotsAboutAndGallery(*app);
    // The zero counts prove that the texts and pictures came from the snapshot; the probe is
    // counted too, as the network is off.
    for (const char* route : { "entries", "locales", "assets", "probe" })
        EXPECT_EQ(local->service.Stats(route).requests, 0) << route;
}

// With no content service set (a static site's demo), the snapshot and the cache are the content:
// nothing is asked of the service's addresses, not even with the network up.
TEST_F(ContentSnapshotTest, WithNoContentServiceSetTheSnapshotIsTheContentAndNothingIsAsked)
{
    // Built directly because Start has no way to blank the service address, which must happen
    // after the service's own settings are applied.
    auto app = std::make_unique<AppUnderFault>(*local, folder, true, SHORT_TIMEOUT, [&](Settings& settings) {
        settings.Set(Settings::CONTENT_SNAPSHOT, snapshot->string());
        settings.Set(Settings::CONTENT_BASE_URL, "");
    });
    app->Run("wait 3\ntap HomeState/AboutButton\nwait 2.5\ntap AboutState/NavBar/Gallery\nwait 4");
    ASSERT_TRUE(app->Logged("No content service is set"));
    ExpectTheSnapshotsAboutAndGallery(*app);
    for (const char* route : { "entries", "locales", "assets" })
        EXPECT_EQ(local->service.Stats(route).requests, 0) << route;
}

TEST_F(ContentSnapshotTest, WithoutAUsableSnapshotAFirstStartOfflineShowsTheNoConnectionScreenAsBefore)
{
    auto damaged = FreshFolder("damaged");
    fs::copy(*snapshot, damaged, fs::copy_options::recursive);
    auto manifest = ReadWhole(damaged / "manifest.txt");
    // Flipping one bit keeps the file's length, so only a check of the contents can notice the
    // damage.
    manifest[manifest.size() / 2] ^= 1;
    WriteWhole(damaged / "manifest.txt", manifest);
    struct Case {
        const char* name;
        fs::path snapshot;
        // Null where no log line is checked, as when no snapshot is set at all.
        const char* logged;
    };
    for (const auto& c : { Case { "no snapshot", {}, nullptr }, Case { "missing folder", damaged / "none", "Content snapshot" },
             Case { "damaged", damaged, "is skipped: manifest.txt does not match the index" } }) {
        SCOPED_TRACE(c.name);
        // Each case starts with no data folder at all, so nothing from SetUp or an earlier case
        // can stand in for a cache.
        fs::remove_all(folder);
        {
            auto app = Start(false, c.snapshot);
            app->Run("wait 3");
            EXPECT_TRUE(app->NoStateYet()) << app->State();
            EXPECT_TRUE(app->NoConnectionShown());
            if (c.logged) {
                EXPECT_TRUE(app->Logged(c.logged)) << app->LogDigest();
            }
        }
        EXPECT_TRUE(CacheFiles(folder).empty());
        // The image folder may exist, but a skipped snapshot must not have put pictures in it.
        EXPECT_FALSE(fs::exists(ImageDiskCache::FolderIn(folder)) && !fs::is_empty(ImageDiskCache::FolderIn(folder)));
    }
    fs::remove_all(damaged);
}

TEST_F(ContentSnapshotTest, ASnapshotNeverReplacesACacheAndAnOnlineStartReplacesWhatItSeeded)
{
    // A cache of its own: the about manifest with another title.
    auto body = ReadWhole(*snapshot / "manifest.txt");
    auto newer = body;
    // Both quoted titles are 14 characters long, so the file keeps its size. The new text does not
    // contain the old one, so searching from the start each time still ends.
    for (auto at = newer.find("\"About Orvane\""); at != std::string::npos; at = newer.find("\"About Orvane\""))
        newer.replace(at, 14, "\"Newer cache!\"");
    WriteWhole(folder / "manifest.txt", newer);
    {
        auto app = Start(false, *snapshot);
        app->Run("wait 3");
        EXPECT_TRUE(app->Logged("a cache is there"));
        EXPECT_EQ(ReadWhole(folder / "manifest.txt"), newer);
        // The snapshot has a gallery manifest and the folder has none, yet it is not filled in:
        // one cache file is enough to stop the seeding, so old and new content never mix.
        EXPECT_FALSE(fs::exists(folder / "galleryManifest.txt"));
    }
    // Online, the seeded files give way to the service's answer.
    fs::remove_all(folder);
    fs::create_directories(folder);
    // The service now answers with a title the snapshot lacks, so the title shown tells which of
    // the two won.
    local->service.SetFault("entries:aboutSections", Fault::Replaced(newer));
    {
        auto app = Start(true, *snapshot);
        app->Run("wait 3");
        // Seeding happens online as well; the answer then replaces the seeded manifest, as the
        // byte comparison after the block confirms.
        EXPECT_TRUE(app->Logged("seeded the data folder"));
        EXPECT_TRUE(app->AtHome());
        EXPECT_EQ(AboutTitle(*app), "Newer cache!");
    }
    EXPECT_EQ(ReadWhole(folder / "manifest.txt"), newer);
}

TEST_F(ContentSnapshotTest, AChosenLocaleIsAskedForAndCachedApartSoUnsetRefetchesRatherThanMixing)
{
    {
        auto app = Start(true, {}, "nb-NO");
        app->Run("wait 3");
        ASSERT_TRUE(app->AtHome()) << app->State();
        EXPECT_EQ(AboutTitle(*app), "Om Orvane");
        ASSERT_TRUE(app->scene->Inspect().LoadedContent().CreditsContent());
        EXPECT_EQ(app->scene->Inspect().LoadedContent().CreditsContent()->Fields.Title, "Medvirkende");
        // Both content types must carry the locale, or the texts and the gallery could come in
        // different languages.
        EXPECT_NE(local->service.LastTarget("entries:aboutSections").find("locale=nb-NO"), std::string::npos);
        EXPECT_NE(local->service.LastTarget("entries:galleryItem").find("locale=nb-NO"), std::string::npos);
    }
    // The locale is part of the cache's file name, which keeps the languages apart in one folder.
    EXPECT_TRUE(fs::exists(folder / "manifest.nb-NO.txt"));
    EXPECT_FALSE(fs::exists(folder / "manifest.txt"));
    // Unset and offline: the Norwegian cache is not the default locale's.
    {
        auto app = Start(false, {});
        app->Run("wait 3");
        EXPECT_TRUE(app->NoStateYet());
    }
    // Unset and online: fetched again, without a locale, into the default locale's cache.
    {
        auto app = Start(true, {});
        app->Run("wait 3");
        ASSERT_TRUE(app->AtHome());
        EXPECT_EQ(AboutTitle(*app), "About Orvane");
        // With no locale set the parameter is left out altogether, not sent with an empty value.
        EXPECT_EQ(local->service.LastTarget("entries:aboutSections").find("locale="), std::string::npos);
    }
    EXPECT_NE(ReadWhole(folder / "manifest.txt").find("\"About Orvane\""), std::string::npos);
    // The default locale's fetch leaves the Norwegian cache as it was.
    EXPECT_NE(ReadWhole(folder / "manifest.nb-NO.txt").find("\"Om Orvane\""), std::string::npos);
}

TEST_F(ContentSnapshotTest, AutoTakesTheSystemsLanguageMatchedAgainstTheSpacesLocales)
{
    struct Case {
        const char* lang;
        const char* title;
    };
    // The encoding suffix is ignored and the underscore matches a hyphen, so nb_NO.UTF-8 finds
    // nb-NO; a bare nb finds it too. German, which gets no match, and C fall back to the default
    // locale.
    for (const auto& c : { Case { "nb_NO.UTF-8", "Om Orvane" }, Case { "nb", "Om Orvane" }, Case { "de_DE.UTF-8", "About Orvane" },
             Case { "C", "About Orvane" } }) {
        SCOPED_TRACE(c.lang);
        // Without this, a cache from the case before could supply the title.
        fs::remove_all(folder);
        ::setenv("LC_ALL", c.lang, 1);
        {
            auto app = Start(true, {}, "auto");
            app->Run("wait 3");
            EXPECT_TRUE(app->AtHome()) << app->State();
            EXPECT_EQ(AboutTitle(*app), c.title);
        }
        ::unsetenv("LC_ALL");
    }
}

}
}

namespace orvane::reliability {
namespace {

// A snapshot is whole or not made: an unreachable service, or a gallery image it cannot fetch,
// leaves no index and exits 1.
TEST(MakeSnapshot, WithoutTheContentOrOneOfItsImagesNoSnapshotIsWritten)
{
    // A fault on entries fails the texts at once; one on assets lets the texts load and fails only
    // the pictures, so the second case covers a snapshot that is partly fetched.
    for (const char* route : { "entries", "assets" }) {
        SCOPED_TRACE(route);
        // A new service for each route, so the first fault does not carry over to the second case.
        LocalService local(SyntheticSpace::Make({ .galleryItems = 2, .imageSide = 8 }));
        ASSERT_TRUE(local.Started());
        local.service.SetFault(route, Fault::Status(503));
        auto dir = FreshFolder("no-snapshot");
        SceneOptions options;
        local.ApplyTo(options.settings);
        options.assetsDir = "assets";
        std::ostringstream out, log;
        EXPECT_EQ(MakeSnapshot(std::move(options), dir, out, log), 1);
        EXPECT_FALSE(fs::exists(dir / SnapshotIndex::FILE_NAME));
        EXPECT_NE(log.str().find("could not"), std::string::npos) << log.str();
        fs::remove_all(dir);
    }
}

}
}
