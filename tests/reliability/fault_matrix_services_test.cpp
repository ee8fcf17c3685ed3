// The fault matrix of the other routes the app uses: the gallery images, the connectivity probe and
// the analytics endpoint, each fault with a good cache and with none, against the whole app.

#include "platform/core/texture.h"
#include "screens/gallery_module.h"
#include "screens/imge_load_screen.h"
#include "tests/reliability/app_under_fault.h"


namespace orvane::reliability {
namespace {

const char* OPEN_GALLERY = "tap HomeState/AboutButton\nwait 2.5\ntap AboutState/NavBar/Gallery\nwait 3";

std::vector<std::pair<std::string, Fault>> Faults()
{
    return {
        { "401", Fault::Status(401) },
        { "403", Fault::Status(403) },
        { "404", Fault::Status(404) },
        { "429", Fault::Status(429) },
        { "500", Fault::Status(500) },
        { "503", Fault::Status(503) },
        { "delay past the time-out", Fault::Delay(PAST_THE_TIMEOUT) },
        { "reset connection", Fault::Reset() },
        { "truncated body", Fault::Truncated() },
        { "empty body", Fault::Empty() },
        { "invalid JSON", Fault::NotJson() },
        { "wrong shape", Fault::Replaced(R"({"items":{"not":"an array"}})") },
    };
}

class ServiceFaultMatrix : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        local = new LocalService(SyntheticSpace::Make({ .galleryItems = 3, .imageSide = 8 }));
        goodCache = new std::map<std::string, std::string>(GoodCacheOf(*local, "services-golden"));
    }
    static void TearDownTestSuite()
    {
        delete goodCache;
        delete local;
    }

    // Runs `body` for a started app at Home with `fault` on `route`, with and without a good cache.
    template <class Body>
    void ForBothCaches(const std::string& route, const Fault& fault, Body body, std::chrono::milliseconds timeout = SHORT_TIMEOUT)
    {
        for (bool withCache : { true, false }) {
            SCOPED_TRACE(withCache ? "good cache" : "no cache");
            auto folder = FreshFolder("services");
            if (withCache)
                for (auto& [name, text] : *goodCache)
                    WriteWhole(folder / name, text);
            local->service.ClearFaults();
            local->service.ClearCollected();
            local->service.SetFault(route, fault);
            {
                AppUnderFault app(*local, folder, true, timeout);
                app.Run(START_WAIT);
                ASSERT_TRUE(app.AtHome()) << app.State();
                body(app);
            }
            local->service.ClearFaults();
            EXPECT_TRUE(CacheFiles(folder) == *goodCache) << "the cache changed";
            fs::remove_all(folder);
        }
    }

    static LocalService* local;
    static std::map<std::string, std::string>* goodCache;
};

LocalService* ServiceFaultMatrix::local = nullptr;
std::map<std::string, std::string>* ServiceFaultMatrix::goodCache = nullptr;

TEST_F(ServiceFaultMatrix, ImagesEveryFailedImageIsAPlaceholderAndTheGridIsBuilt)
{
    auto faults = Faults();
    faults.push_back({ "50 MB body", Fault::Sized(50u * 1000u * 1000u) });
    for (auto& [name, fault] : faults) {
        SCOPED_TRACE(name);
        ForBothCaches("assets", fault, [](AppUnderFault& app) {
            app.Run(OPEN_GALLERY);
            auto& gallery = app.scene->Inspect().Gallery();
            EXPECT_TRUE(gallery.IsGalleryBuilt()) << app.LogDigest();
            EXPECT_FALSE(app.scene->Ui().Find("ImgeLoadScreen/_Canvas")->ActiveSelf()) << "the progress screen stayed";
            auto& textures = app.scene->Inspect().LoadedContent().TextureLookup();
            EXPECT_EQ(textures.Count(), 3u);
            for (const auto& asset : app.scene->Inspect().LoadedContent().AssetData()) {
                auto texture = textures.Find(asset.Id);
                EXPECT_TRUE(texture && texture->IsPlaceholder()) << asset.Id;
            }
            EXPECT_EQ(app.log.Texts(LogLevel::Warning).size() >= 3u, true) << app.LogDigest();
        });
    }
}

TEST_F(ServiceFaultMatrix, ImagesOverTheImageLimitAreRefusedOnTheirLengthOrStoppedAtTheLimit)
{
    // A time-out long enough that only the limit can end these answers.
    const std::pair<Fault, std::string> faults[] = {
        { Fault::Sized(2'000'000'000), "Response body of 2000000000 bytes (Content-Length) is larger than the limit of 33554432 bytes" },
        { Fault::Endless(), "Response body larger than 33554432 bytes" },
    };
    for (auto& [fault, reason] : faults) {
        SCOPED_TRACE(reason);
        ForBothCaches("assets", fault, [&reason](AppUnderFault& app) {
            app.Run(OPEN_GALLERY);
            EXPECT_TRUE(app.scene->Inspect().Gallery().IsGalleryBuilt()) << app.LogDigest();
            for (const auto& asset : app.scene->Inspect().LoadedContent().AssetData()) {
                auto texture = app.scene->Inspect().LoadedContent().TextureLookup().Find(asset.Id);
                EXPECT_TRUE(texture && texture->IsPlaceholder()) << asset.Id;
            }
            auto warnings = app.log.Texts(LogLevel::Warning);
            EXPECT_EQ(std::count_if(warnings.begin(), warnings.end(), [&](auto& line) { return line.find(reason) != std::string::npos; }), 3)
                << app.LogDigest();
        }, 60s);
    }
}

TEST_F(ServiceFaultMatrix, ProbeAFailedProbeShowsTheNoConnectionScreenAnAnswerOpensTheGallery)
{
    for (auto& [name, fault] : Faults()) {
        SCOPED_TRACE(name);
        // Only a failed request counts; a 200 answer is a connection, whatever its body (which the
        // probe never reads, so a cut-off one counts too).
        bool failed = fault.body != FaultBody::Empty && fault.body != FaultBody::NotJson && fault.body != FaultBody::Replaced
            && fault.body != FaultBody::Truncated;
        ForBothCaches("probe", fault, [failed](AppUnderFault& app) {
            app.Run(OPEN_GALLERY);
            EXPECT_EQ(app.NoConnectionShown(), failed);
            EXPECT_EQ(app.scene->Inspect().Gallery().IsGalleryBuilt(), !failed) << app.LogDigest();
            EXPECT_FALSE(app.scene->Inspect().Connected() && failed);
            if (failed) {
                // Got it hides the screen; the gallery asks again on its next showing.
                app.Run("tap NoConnectionScreen/_GotItButton\nwait 1");
                EXPECT_FALSE(app.NoConnectionShown());
            }
        });
    }
}

TEST_F(ServiceFaultMatrix, CollectEventsAreKeptAndDeliveredLaterOrDroppedWhenRefused)
{
    for (auto& [name, fault] : Faults()) {
        if (fault.body != FaultBody::ServiceError && fault.body != FaultBody::Reset && fault.body != FaultBody::Normal)
            continue; // a 200 answer of any body counts as delivered
        SCOPED_TRACE(name);
        // A 4xx other than 401, 403, 408 and 429 is the endpoint refusing the events: they are dropped.
        bool dropped = fault.status == 404;
        ForBothCaches("collect", fault, [&](AppUnderFault& app) {
            app.Run(OPEN_GALLERY);
            EXPECT_TRUE(app.AtHome() || app.State().find("AboutState") != std::string::npos);
            // The sender retries on the app's clock: a virtual second at a time, each frame
            // waiting for the requests in flight.
            auto waitFor = [&](auto done) {
                for (int i = 0; i < 600 && !done(); ++i)
                    app.Run("wait 1");
            };
            if (dropped) {
                // The sender says so, and nothing sent before the refusal arrives later.
                waitFor([&] { return app.Logged("they are dropped"); });
                EXPECT_TRUE(app.Logged("they are dropped")) << app.LogDigest();
                EXPECT_TRUE(local->service.CollectedEvents().empty());
                return;
            }
            // Kept: delivered once the endpoint answers again (the sender's back-off doubles from
            // 1 s, on the app's clock).
            local->service.ClearFaults();
            waitFor([&] { return !local->service.CollectedEvents().empty(); });
            EXPECT_FALSE(local->service.CollectedEvents().empty()) << app.LogDigest();
            EXPECT_FALSE(app.Logged("they are dropped"));
        });
    }
}

}
}
