#include "tests/content/loading/content_rig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace orvane {
namespace {

namespace fs = std::filesystem;

class ContentLoadingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // GoogleTest skips the test body after a fatal failure in SetUp, so no test runs against a
        // service that did not start.
        ASSERT_TRUE(local.Started());
        // The process id and the test name keep parallel runs and neighbouring tests out of each
        // other's cache files.
        dataDir = fs::path(::testing::TempDir()) / ("content-loading-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dataDir);
        fs::create_directories(dataDir);
    }
    void TearDown() override { fs::remove_all(dataDir); }

    fs::path Manifest() const { return dataDir / "manifest.txt"; }
    fs::path Gallery() const { return dataDir / "galleryManifest.txt"; }
    // The body the service gives for a content type, asked for as the app asks (one page of 1000),
    // fetched on the side.
    std::string BodyOf(const std::string& type)
    {
        LocalClient client(local);
        auto request = local.AuthorizedRequest(type);
        request.url = local.service.EntriesUrl(type, "dev") + "&order=sys.createdAt,sys.id&limit=1000";
        return client.Fetch(request).body;
    }
    void LoadOnce()
    {
        ContentRig rig(local, dataDir);
        rig.Load();
        ASSERT_EQ(rig.loaded, 1);
    }

    LocalService local;
    fs::path dataDir;
};

TEST_F(ContentLoadingTest, FirstStartOnlineSavesBothBodiesAsReceivedAndFillsTheModel)
{
    ContentRig rig(local, dataDir);
    rig.Load();
    EXPECT_EQ(rig.loaded, 1);
    EXPECT_EQ(rig.failures, 0);
    // The files are compared with the raw bodies, so a cache written back from parsed data would
    // fail here even if only its spacing differed.
    EXPECT_EQ(ReadWhole(Manifest()), BodyOf("aboutSections"));
    EXPECT_EQ(ReadWhole(Gallery()), BodyOf("galleryItem"));
    ASSERT_TRUE(rig.model.AboutContent());
    ASSERT_TRUE(rig.model.CreditsContent());
    ASSERT_TRUE(rig.model.FilmContent());
    EXPECT_EQ(rig.model.GalleryItems().size(), 12u);
    EXPECT_EQ(rig.model.AssetData().size(), 12u);
    EXPECT_EQ(rig.model.GalleryItems()[0].Title, "Gallery image 1");
    EXPECT_EQ(local.service.LastHeaders("entries:aboutSections").at("authorization"), std::string("Bearer ") + SyntheticSpace::ACCESS_TOKEN);
}

TEST_F(ContentLoadingTest, LogLinesNameEachAssetAndItemAndNeverTheToken)
{
    ContentRig rig(local, dataDir);
    rig.Load();
    auto lines = rig.log.Texts();
    auto at = std::find(lines.begin(), lines.end(), "Parse media assets");
    ASSERT_NE(at, lines.end());
    EXPECT_EQ(*(at + 1), "1");
    EXPECT_TRUE(rig.log.Contains("Entries parsed:"));
    EXPECT_TRUE(rig.log.Contains("Revision: 12"));
    EXPECT_EQ(rig.log.Count("Parse media assets"), 12u);
    EXPECT_TRUE(rig.log.Contains(local.service.BaseUrl() + "/spaces/orvanetest01/environments/dev/entries?content_type=aboutSections&order=sys.createdAt,sys.id"));
    for (auto& line : lines)
        EXPECT_EQ(line.find(SyntheticSpace::ACCESS_TOKEN), std::string::npos) << line;
}

TEST_F(ContentLoadingTest, ALaterStartOfflineReadsBothCacheFilesAndRewritesNeither)
{
    LoadOnce();
    // Equal text alone would not reveal a rewrite with the same bytes, so the write times are kept
    // as well.
    auto galleryTime = fs::last_write_time(Gallery());
    auto galleryText = ReadWhole(Gallery());
    auto manifestTime = fs::last_write_time(Manifest());
    ContentRig rig(local, dataDir);
    rig.http->SetNetworkEnabled(false);
    rig.Load();
    EXPECT_EQ(rig.loaded, 1);
    EXPECT_EQ(rig.model.GalleryItems().size(), 12u);
    ASSERT_TRUE(rig.model.CreditsContent());
    EXPECT_EQ(fs::last_write_time(Gallery()), galleryTime);
    EXPECT_EQ(ReadWhole(Gallery()), galleryText);
    EXPECT_EQ(ReadWhole(Manifest()), BodyOf("aboutSections"));
    EXPECT_EQ(fs::last_write_time(Manifest()), manifestTime);
}

TEST_F(ContentLoadingTest, RefusedOrBrokenAnswersLeaveAGoodCacheUntouchedAndStartFromIt)
{
    struct Case {
        const char* name;
        Fault fault;
        const char* logged; // a part of the line that explains the failure
    };
    const Case cases[] = {
        { "401", Fault::Status(401), "HTTP status 401, service error AccessTokenInvalid" },
        { "404", Fault::Status(404), "HTTP status 404, service error NotFound" },
        { "500", Fault::Status(500), "HTTP status 500" },
        { "truncated", Fault::Truncated(), "" },
        { "not json", Fault::NotJson(), "the response is not a manifest" },
        { "empty", Fault::Empty(), "the response is not a manifest" },
        { "wrong shape", Fault::Replaced(R"({"items":{"not":"an array"}})"), "the response is not a manifest" },
    };
    LoadOnce();
    auto manifest = ReadWhole(Manifest());
    auto gallery = ReadWhole(Gallery());
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        local.service.SetFault("entries", c.fault);
        ContentRig rig(local, dataDir);
        rig.Load();
        local.service.ClearFaults();
        // A bad answer is not a failed load while a good cache exists: the start counts as loaded
        // and failures stays 0.
        EXPECT_EQ(rig.loaded, 1);
        EXPECT_EQ(rig.failures, 0);
        EXPECT_EQ(rig.model.GalleryItems().size(), 12u);
        EXPECT_EQ(ReadWhole(Manifest()), manifest);
        EXPECT_EQ(ReadWhole(Gallery()), gallery);
        auto lines = rig.log.Texts();
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](auto& l) { return l.find(c.logged) != std::string::npos; })) << c.logged;
    }
}

TEST_F(ContentLoadingTest, FirstStartOfflineWithoutCacheReportsAConnectionFailureAndARetrySucceeds)
{
    ContentRig rig(local, dataDir);
    rig.http->SetNetworkEnabled(false);
    rig.Load();
    EXPECT_EQ(rig.failures, 1);
    EXPECT_EQ(rig.loaded, 0);
    EXPECT_FALSE(fs::exists(Manifest()));
    rig.http->SetNetworkEnabled(true);
    // Load advances frames only while loaded + failures is 0. With the old failure still counted,
    // the second Load would return without running a single frame.
    rig.failures = 0;
    rig.Load();
    EXPECT_EQ(rig.loaded, 1);
    EXPECT_TRUE(fs::exists(Gallery()));
}

// Home waits for both manifests: the gallery's is asked for at once, not after the about
// manifest's answer. Here the about answer never ends, so only a request made beside it comes.
TEST_F(ContentLoadingTest, TheGalleryManifestIsAskedForBesideTheAboutManifest)
{
    local.service.SetFault("entries:aboutSections", Fault::Endless());
    ContentRig rig(local, dataDir);
    rig.controller->LoadManifest();
    // The requests go out on the client's own thread: waited for in real time, up to a limit.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Both are waited for: they travel on connections of their own and may arrive in either order.
    auto bothArrived = [&] {
        return local.service.Stats("entries:galleryItem").requests > 0 && local.service.Stats("entries:aboutSections").requests > 0;
    };
    while (!bothArrived() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(local.service.Stats("entries:galleryItem").requests, 1);
    EXPECT_EQ(local.service.Stats("entries:aboutSections").requests, 1);
}

TEST_F(ContentLoadingTest, ARateLimitedRequestIsTriedAgainAfterTheResetTime)
{
    local.service.SetFault("entries:galleryItem", Fault::Status(429).Times(2));
    ContentRig rig(local, dataDir);
    rig.Load();
    EXPECT_EQ(rig.loaded, 1);
    // Two refused requests and the one that succeeds make three.
    EXPECT_EQ(local.service.Stats("entries:galleryItem").requests, 3);
    EXPECT_GE(rig.loop.Time(), 2.0);
}

// The gallery comes in pages of the most entries the service answers (1000): one request up to
// 1000 items, one more from the 1001st, and the pages merged whole.
TEST(PagedGallery, ItemsArriveWholeInPagesOfOneThousand)
{
    struct Case {
        int items;
        int requests;
        const char* lastQuery;
    };
    for (const Case c : { Case { 1000, 1, "&limit=1000" }, Case { 1001, 2, "&limit=1000&skip=1000" }, Case { 2001, 3, "&limit=1000&skip=2000" } }) {
        SCOPED_TRACE(c.items);
        LocalService big(SyntheticSpace::Gallery(c.items));
        auto dataDir = fs::path(::testing::TempDir()) / ("content-paging-" + std::to_string(::getpid()) + "-" + std::to_string(c.items));
        fs::remove_all(dataDir);
        {
            ContentRig rig(big, dataDir);
            rig.Load();
            ASSERT_EQ(rig.loaded, 1);
            ASSERT_EQ(rig.model.GalleryItems().size(), std::size_t(c.items));
            EXPECT_EQ(rig.model.AssetData().size(), std::size_t(c.items));
            EXPECT_EQ(rig.model.GalleryItems().back().Title, "Gallery image " + std::to_string(c.items));
            EXPECT_EQ(big.service.Stats("entries:galleryItem").requests, c.requests);
            // Every page in one stable order, so that a publish between two requests cannot reorder them.
            const std::string last = big.service.LastTarget("entries:galleryItem");
            EXPECT_NE(last.find("order=sys.createdAt,sys.id"), std::string::npos) << last;
            EXPECT_TRUE(last.ends_with(c.lastQuery)) << last;
        }
        // The merged document is what was saved: an offline start finds every item in it.
        ContentRig offline(big, dataDir);
        offline.http->SetNetworkEnabled(false);
        offline.Load();
        EXPECT_EQ(offline.model.GalleryItems().size(), std::size_t(c.items));
        fs::remove_all(dataDir);
    }
}

// Pages of one manifest are held together to what a cache file may hold: each page here is under
// the limit (a first page of a 1001-item gallery padded to 40 MB), but two of them are not, and the
// merged manifest would be saved and then refused when read back.
TEST(PagedGallery, PagesThatTogetherPassTheCacheLimitAreRefusedBeforeTheyAreMerged)
{
    LocalService big(SyntheticSpace::Gallery(1001));
    LocalClient client(big);
    auto request = big.AuthorizedRequest("galleryItem");
    request.url = big.service.EntriesUrl("galleryItem", "dev") + "&limit=1000";
    const std::string firstPage = client.Fetch(request).body;
    ASSERT_NE(firstPage.find("\"total\":1001"), std::string::npos) << firstPage.substr(0, 200);
    big.service.ResetStats();
    big.service.SetFault("entries:galleryItem", Fault::Replaced(firstPage + std::string(40u * 1000u * 1000u, ' ')));
    auto dataDir = fs::path(::testing::TempDir()) / ("content-paging-limit-" + std::to_string(::getpid()));
    fs::remove_all(dataDir);
    {
        ContentRig rig(big, dataDir);
        rig.Load();
        EXPECT_EQ(rig.loaded, 0);
        EXPECT_EQ(rig.failures, 1);
        EXPECT_EQ(big.service.Stats("entries:galleryItem").requests, 2) << "refused at the second page";
        const auto warnings = rig.log.Texts(LogLevel::Warning);
        EXPECT_TRUE(std::any_of(warnings.begin(), warnings.end(), [](const std::string& line) {
            return line.find("The gallery manifest is larger than the 67108864 bytes a cached manifest may hold (its first 2 pages hold ") == 0;
        })) << ::testing::PrintToString(warnings);
    }
    EXPECT_FALSE(fs::exists(dataDir / "galleryManifest.txt"));
    fs::remove_all(dataDir);
}

}
}
