// The fault matrix of the two manifests: every fault the local content service can give, on the
// about manifest and on the gallery manifest, each with a good cache and with none, against the
// whole app over HTTPS. What each case must end in is written in its row.

#include "tests/reliability/app_under_fault.h"

#include <nlohmann/json.hpp>

#include <functional>

namespace orvane::reliability {
namespace {

using Json = nlohmann::ordered_json;

// What the app does with the answer.
enum class Outcome {
    // The answer is not used: the cached copy stands in; without one, the no-connection screen.
    FallsBack,
    // The answer is a usable manifest: it is used and saved.
    Used,
};

struct Case {
    std::string name;
    Fault fault;
    // A part of the log line that says what went wrong.
    std::string logged;
    Outcome outcome = Outcome::FallsBack;
    // Requests the route sees in one load; 0 when not checked.
    int requests = 0;
    // What a used answer put in the model.
    std::function<void(AppUnderFault&)> check = nullptr;
    // A large body needs the time to arrive whole, under the sanitizers too.
    std::chrono::milliseconds timeout = SHORT_TIMEOUT;
};

// True when a log line holds one of the '|'-separated parts.
bool LoggedAny(const AppUnderFault& app, const std::string& parts)
{
    std::istringstream alternatives(parts);
    for (std::string part; std::getline(alternatives, part, '|');)
        if (app.Logged(part))
            return true;
    return false;
}

void ExpectItems(AppUnderFault& app, std::size_t items, std::size_t assets)
{
    EXPECT_EQ(app.scene->Inspect().LoadedContent().GalleryItems().size(), items);
    EXPECT_EQ(app.scene->Inspect().LoadedContent().AssetData().size(), assets);
}

class ManifestFaultMatrix : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        local = new LocalService(SyntheticSpace::Make({ .galleryItems = 3, .imageSide = 8 }));
        ASSERT_TRUE(local->Started());
        bool reachedHome = false;
        goodCache = new std::map<std::string, std::string>(GoodCacheOf(*local, "golden", &reachedHome));
        ASSERT_TRUE(reachedHome);
        ASSERT_EQ(goodCache->size(), 2u);
    }
    static void TearDownTestSuite()
    {
        delete goodCache;
        delete local;
    }

    static Json Body(const std::string& contentType)
    {
        LocalClient client(*local);
        auto request = local->AuthorizedRequest(contentType);
        request.url = local->service.EntriesUrl(contentType, "dev");
        return Json::parse(client.Fetch(request).body);
    }
    static Fault Shaped(const Json& body) { return Fault::Replaced(body.dump()); }

    // Faults both manifests share.
    static std::vector<Case> CommonCases()
    {
        return {
            { "401", Fault::Status(401), "HTTP status 401, service error AccessTokenInvalid" },
            { "403", Fault::Status(403), "HTTP status 403, service error AccessDenied" },
            { "404", Fault::Status(404), "HTTP status 404, service error NotFound" },
            // Tried again after each reset time, three times, then given up.
            { "429", Fault::Status(429), "HTTP status 429, service error RateLimitExceeded", Outcome::FallsBack, 4 },
            { "500", Fault::Status(500), "HTTP status 500, service error ServerError" },
            { "503", Fault::Status(503), "HTTP status 503, service error ServiceUnavailable" },
            { "delay past the time-out", Fault::Delay(PAST_THE_TIMEOUT), "timed out" },
            { "reset connection", Fault::Reset(), "Empty reply from server|Connection reset|Send failure|Recv failure|SSL" },
            { "truncated body", Fault::Truncated(), "transfer closed" },
            { "empty body", Fault::Empty(), "the response is not a manifest" },
            { "invalid JSON", Fault::NotJson(), "the response is not a manifest" },
            { "items not an array", Shaped(Json::parse(R"({"sys":{"type":"Array"},"total":1,"skip":0,"limit":100,"items":{"not":"an array"}})")),
                "the response is not a manifest" },
        };
    }

    // A valid manifest padded with whitespace to 100 MB: JSON that parses, but more than a cache
    // file may hold, so once saved it could never be read back. Refused at the cache's limit.
    static Case PaddedPastTheCacheLimit(const Json& body)
    {
        return { "valid manifest padded to 100 MB", Fault::Replaced(body.dump() + std::string(100u * 1000u * 1000u, ' ')),
            "bytes a cached manifest may hold (Response body larger than 67108864 bytes)", Outcome::FallsBack, 0, nullptr, 60s };
    }

    // Runs one case with and without a good cache.
    void RunCase(const std::string& route, const Case& c)
    {
        for (bool withCache : { true, false }) {
            SCOPED_TRACE(c.name + (withCache ? ", good cache" : ", no cache"));
            auto folder = FreshFolder("matrix");
            if (withCache)
                for (auto& [name, text] : *goodCache)
                    WriteWhole(folder / name, text);
            local->service.ClearFaults();
            local->service.ResetStats();
            local->service.SetFault(route, c.fault);
            {
                AppUnderFault app(*local, folder, true, c.timeout);
                app.Run(START_WAIT);
                // With no cache to fall back on the app goes on trying, so only the run with a
                // cache shows the requests of exactly one load.
                if (c.requests && withCache) {
                    EXPECT_EQ(local->service.Stats(route).requests, c.requests);
                } else if (c.requests) {
                    EXPECT_GE(local->service.Stats(route).requests, c.requests);
                }
                EXPECT_TRUE(LoggedAny(app, c.logged)) << "no log line with: " << c.logged << "\n" << app.LogDigest();
                auto files = CacheFiles(folder);
                if (c.outcome == Outcome::Used) {
                    EXPECT_TRUE(app.AtHome()) << app.State();
                    if (c.check)
                        c.check(app);
                } else if (withCache) {
                    EXPECT_TRUE(app.AtHome()) << app.State();
                    EXPECT_FALSE(app.NoConnectionShown());
                    EXPECT_TRUE(files == *goodCache) << "the cache changed";
                } else {
                    // The load screen stays, the no-connection screen over it; nothing bad was saved.
                    EXPECT_TRUE(app.NoStateYet()) << app.State();
                    EXPECT_TRUE(app.NoConnectionShown());
                    EXPECT_FALSE(files.contains("galleryManifest.txt"));
                    if (files.contains("manifest.txt")) {
                        EXPECT_TRUE(files["manifest.txt"] == goodCache->at("manifest.txt")) << "a bad about manifest was saved";
                    }
                    // Got it starts the load again, which now succeeds.
                    local->service.ClearFaults();
                    app.Run("tap NoConnectionScreen/_GotItButton\nwait 4");
                    EXPECT_TRUE(app.AtHome()) << app.State();
                    EXPECT_FALSE(app.NoConnectionShown());
                    EXPECT_TRUE(CacheFiles(folder) == *goodCache) << "the retry saved something else";
                }
            }
            local->service.ClearFaults();
            fs::remove_all(folder);
        }
    }

    static LocalService* local;
    static std::map<std::string, std::string>* goodCache;
};

LocalService* ManifestFaultMatrix::local = nullptr;
std::map<std::string, std::string>* ManifestFaultMatrix::goodCache = nullptr;

TEST_F(ManifestFaultMatrix, AboutManifest)
{
    auto cases = CommonCases();
    auto body = Body("aboutSections");
    auto noIncludes = body;
    noIncludes.erase("includes");
    cases.push_back({ "includes missing", Shaped(noIncludes), "no about, credits or film section" });
    auto noIdentifier = body;
    for (auto& entry : noIdentifier["includes"]["Entry"])
        entry["fields"].erase("sectionIdentifier");
    cases.push_back({ "sectionIdentifier missing", Shaped(noIdentifier), "no about, credits or film section" });
    auto textRevision = body;
    for (auto& entry : textRevision["includes"]["Entry"])
        entry["sys"]["revision"] = "three";
    // Nothing reads a section's revision: the body is used and saved.
    cases.push_back({ "revision not an integer", Shaped(textRevision), "Entries parsed:", Outcome::Used, 0,
        [](AppUnderFault& app) { EXPECT_TRUE(app.scene->Inspect().LoadedContent().CreditsContent()); } });
    cases.push_back({ "50 MB body", Fault::Sized(50u * 1000u * 1000u), "the response is not a manifest", Outcome::FallsBack, 0, nullptr, 60s });
    cases.push_back(PaddedPastTheCacheLimit(body));
    for (auto& c : cases)
        RunCase("entries:aboutSections", c);
}

TEST_F(ManifestFaultMatrix, GalleryManifest)
{
    auto cases = CommonCases();
    auto body = Body("galleryItem");
    auto noIncludes = body;
    noIncludes.erase("includes");
    // Items without their assets: the grid shows placeholders.
    cases.push_back({ "includes missing", Shaped(noIncludes), "Revision: 3", Outcome::Used, 0, [](AppUnderFault& app) { ExpectItems(app, 3, 0); } });
    auto noTitle = body;
    noTitle["items"][0]["fields"].erase("title");
    // A record that cannot be read is left out; the rest of the gallery is used.
    cases.push_back({ "title missing", Shaped(noTitle), "Gallery item 0 left out of the gallery: fields.title", Outcome::Used, 0,
        [](AppUnderFault& app) { ExpectItems(app, 2, 3); } });
    auto textRevision = body;
    textRevision["items"][1]["sys"]["revision"] = "three";
    cases.push_back({ "revision not an integer", Shaped(textRevision), "Gallery item 1 left out of the gallery: sys.revision", Outcome::Used, 0,
        [](AppUnderFault& app) { ExpectItems(app, 2, 3); } });
    // Items all there but none usable: the cached gallery stands, as for any broken answer.
    auto nested = body;
    for (auto& item : nested["items"])
        item = Json::array({ item });
    cases.push_back({ "items nested in arrays", Shaped(nested),
        "Gallery manifest: items: none of the 3 items is usable (the first: items[0]: expected an object, found an array)" });
    auto noImage = body;
    for (auto& item : noImage["items"])
        item["fields"].erase("fullImageFile");
    cases.push_back({ "every item missing its image", Shaped(noImage),
        "Gallery manifest: items: none of the 3 items is usable (the first: items[0].fields.fullImageFile: missing)" });
    // What the service gives for locale=*: each field a map of locales.
    auto everyLocale = body;
    for (auto& item : everyLocale["items"])
        for (auto& [name, value] : item["fields"].items())
            value = Json { { "en-US", value } };
    cases.push_back({ "fields as maps of locales", Shaped(everyLocale),
        "Gallery manifest: items: none of the 3 items is usable (the first: items[0].fields.title: expected a string, found an object)" });
    // An emptied gallery is an answer like any other.
    auto emptied = body;
    emptied["items"] = Json::array();
    emptied["total"] = 0;
    emptied.erase("includes");
    cases.push_back({ "no items (emptied gallery)", Shaped(emptied), "Entries parsed:", Outcome::Used, 0,
        [](AppUnderFault& app) { ExpectItems(app, 0, 0); } });
    cases.push_back({ "50 MB body", Fault::Sized(50u * 1000u * 1000u), "the response is not a manifest", Outcome::FallsBack, 0, nullptr, 60s });
    cases.push_back(PaddedPastTheCacheLimit(body));
    for (auto& c : cases)
        RunCase("entries:galleryItem", c);
}

}
}
