/*
 * Runs a local content service over synthetic data and checks its answers to real HTTP requests,
 * from paging and tokens to image transforms, injected faults and locales. In the fixture tests
 * Page() serves where a 200 with JSON is expected, while Fetch() and Get() hand back the whole
 * response for its status and headers. Faults are set under a route key before the request they
 * should hit, and Stats() is read afterwards with the same kind of key. GoogleTest builds a new
 * fixture for each test, so faults and counts do not carry over. Tests that need requests in
 * flight use the client and queue directly, and wait and drain before they read results.
 */
#include "tools/content-service/content_service.h"

#include "platform/backends/image_decoding/image_decoder.h"
#include "tools/content-service/test_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <set>

namespace orvane {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

class ContentServiceTest : public testing::Test {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on against a
    // service that did not start.
    void SetUp() override { ASSERT_TRUE(local.Started()); }

    HttpResponse Fetch(HttpRequest request) { return http.Fetch(std::move(request)); }
    HttpResponse Get(const std::string& url) { return Fetch(GetRequest(url)); }
    // `query` is appended to a query that has already begun, so callers write it with its leading
    // "&". A wrong status is recorded but does not stop the test, because ASSERT macros cannot be
    // used in a function that returns a value. With exceptions off, a body that is not JSON
    // becomes a discarded value instead of a throw.
    json Page(const std::string& contentType, const std::string& query = {})
    {
        const HttpResponse response = Fetch(local.AuthorizedRequest(contentType, query));
        EXPECT_EQ(response.status, 200) << response.body;
        return json::parse(response.body, nullptr, false);
    }

    // 250 items make two full pages and a half one at 100 per page. `local` has to stay above
    // `http`, which is built from it and so is also destroyed before it.
    LocalService local { SyntheticSpace::Gallery(250) };
    LocalClient http { local };
    // This and `client` are references into `http`, so both must be declared after it.
    MainThreadQueue& queue = http.queue;
    std::unique_ptr<CurlHttpClient>& client = http.client;
};

// A set forgets order and repeats, so comparing two results tells which ids are there, not how
// often or in what sequence.
std::set<std::string> Ids(const json& objects)
{
    std::set<std::string> ids;
    for (const json& object : objects)
        ids.insert(object["sys"]["id"].get<std::string>());
    return ids;
}

TEST_F(ContentServiceTest, GalleryPagesCoverEveryItemOnceWithTheirAssets)
{
    std::set<std::string> seen;
    // The last step asks for 100 items from 200 on and gets the 50 that remain, while "limit"
    // still echoes the 100 asked for.
    for (int skip : { 0, 100, 200 }) {
        const json page = Page("galleryItem", "&skip=" + std::to_string(skip) + "&limit=100");
        EXPECT_EQ(page["total"], 250);
        EXPECT_EQ(page["skip"], skip);
        EXPECT_EQ(page["limit"], 100);
        // Fatal, because the next check reads items[0], which must exist. The gallery's ids count
        // from 1, so the page at skip 100 starts with ItemId(101).
        ASSERT_EQ(page["items"].size(), skip == 200 ? 50u : 100u);
        EXPECT_EQ(page["items"][0]["sys"]["id"], SyntheticSpace::ItemId(skip + 1));
        // Collects the asset ids this page's items link to. Comparing them with the included
        // assets catches both a missing asset and one that belongs to another page.
        std::set<std::string> linked;
        for (const json& item : page["items"]) {
            seen.insert(item["sys"]["id"].get<std::string>());
            linked.insert(item["fields"]["fullImageFile"]["sys"]["id"].get<std::string>());
        }
        EXPECT_EQ(Ids(page["includes"]["Asset"]), linked) << "includes hold exactly this page's assets";
        EXPECT_TRUE(page["includes"]["Entry"].empty());
    }
    // The pages held 100 + 100 + 50 items, so 250 distinct ids mean that no item came twice and
    // none was left out.
    EXPECT_EQ(seen.size(), 250u);
}

TEST_F(ContentServiceTest, PagingDefaultsAndLimits)
{
    // With no limit given a page holds 100 items. A limit above the total returns all 250, a skip
    // past the end is an empty page and still a 200, and limit 0 still reports the total.
    EXPECT_EQ(Page("galleryItem")["items"].size(), 100u);
    EXPECT_EQ(Page("galleryItem", "&limit=1000")["items"].size(), 250u);
    EXPECT_TRUE(Page("galleryItem", "&skip=300")["items"].empty());
    EXPECT_EQ(Page("galleryItem", "&limit=0")["total"], 250);
    // 1000 was accepted above, so 1001 is the first limit refused. The others are a negative
    // limit, a skip that is not a number and an include depth out of range.
    for (const char* bad : { "&limit=1001", "&limit=-1", "&skip=x", "&include=11" }) {
        const HttpResponse response = Fetch(local.AuthorizedRequest("galleryItem", bad));
        EXPECT_EQ(response.status, 400) << bad;
        EXPECT_NE(response.body.find("InvalidQuery"), std::string::npos) << bad;
    }
}

TEST_F(ContentServiceTest, AboutManifestIncludesTheLinkedSections)
{
    const json page = Page("aboutSections");
    ASSERT_EQ(page["items"].size(), 1u);
    // Without an include parameter links are followed one level, from the manifest to its
    // sections. The poster hangs on a section, so it arrives only with include=2 below.
    EXPECT_EQ(Ids(page["includes"]["Entry"]), (std::set<std::string> { "section-about", "section-credits", "section-film", "section-gallery" }));
    EXPECT_TRUE(page["includes"]["Asset"].empty()) << "the poster is two links away";
    EXPECT_EQ(Ids(Page("aboutSections", "&include=2")["includes"]["Asset"]), (std::set<std::string> { "poster" }));
}

TEST_F(ContentServiceTest, AssetUrlsPointAtThisServiceWithoutScheme)
{
    const json page = Page("galleryItem", "&limit=1");
    const std::string url = page["includes"]["Asset"][0]["fields"]["file"]["url"];
    EXPECT_EQ(url, local.service.FileHost() + "/assets/" + SyntheticSpace::FileName(1));
    // The url begins at the host, so a scheme goes in front before it can be fetched. The bytes
    // served must be the stored ones, and their count must equal the size given in the entry's
    // asset details.
    const HttpResponse image = Get("https:" + url);
    EXPECT_EQ(image.status, 200);
    EXPECT_EQ(image.headers.at("content-type"), "image/png");
    EXPECT_EQ(image.body, local.service.Space().Files.at(SyntheticSpace::FileName(1)).bytes);
    EXPECT_EQ(page["includes"]["Asset"][0]["fields"]["file"]["details"]["size"], image.body.size());
}

// One request and its expected answer. `name` becomes part of the test's name, so it holds only
// letters and digits. An empty `authorization` sends no header, and a null `serviceId` means there
// is no error body to check.
struct AuthCase {
    const char* name;
    std::string path;
    std::string query;
    std::string authorization;
    int status;
    const char* serviceId;
};

// The fixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class ContentServiceAuthTest : public ContentServiceTest, public testing::WithParamInterface<AuthCase> { };

TEST_P(ContentServiceAuthTest, TokenSpaceAndEnvironmentAreChecked)
{
    const AuthCase& c = GetParam();
    HttpRequest request;
    // c.query follows a parameter that is already there, so a case's query starts with "&".
    request.url = local.service.BaseUrl() + c.path + "?content_type=galleryItem" + c.query;
    if (!c.authorization.empty())
        request.headers.emplace_back("Authorization", c.authorization);
    const HttpResponse response = Fetch(request);
    EXPECT_EQ(response.status, c.status) << response.body;
    // The request id is expected on successes and errors alike; an error body must repeat the same
    // id.
    EXPECT_EQ(response.headers.count("x-contentful-request-id"), 1u);
    if (c.serviceId) {
        const json body = json::parse(response.body, nullptr, false);
        EXPECT_EQ(body["sys"]["type"], "Error");
        EXPECT_EQ(body["sys"]["id"], c.serviceId);
        EXPECT_EQ(body["requestId"], response.headers.at("x-contentful-request-id"));
    }
}

// These are std::string so that the cases below can join them to literals with +.
const std::string TOKEN = SyntheticSpace::ACCESS_TOKEN;
const std::string SPACE_PATH = std::string("/spaces/") + SyntheticSpace::SPACE_ID;

// The cases also pin down precedence. A good token in the query does not rescue a wrong header, so
// the header decides when both are sent. An unknown path without a token is a 404 and not a 401,
// so the token is not asked for there.
INSTANTIATE_TEST_SUITE_P(Requests, ContentServiceAuthTest,
    testing::Values(AuthCase { "BearerHeader", SPACE_PATH + "/environments/master/entries", "", "Bearer " + TOKEN, 200, nullptr },
        AuthCase { "QueryToken", SPACE_PATH + "/environments/dev/entries", "&access_token=" + TOKEN, "", 200, nullptr },
        AuthCase { "NoEnvironment", SPACE_PATH + "/entries", "", "Bearer " + TOKEN, 200, nullptr },
        AuthCase { "WrongToken", SPACE_PATH + "/entries", "", "Bearer " + TOKEN + "x", 401, "AccessTokenInvalid" },
        AuthCase { "NoToken", SPACE_PATH + "/entries", "", "", 401, "AccessTokenInvalid" },
        AuthCase { "HeaderWinsOverQuery", SPACE_PATH + "/entries", "&access_token=" + TOKEN, "Bearer wrong", 401, "AccessTokenInvalid" },
        AuthCase { "UnknownSpace", "/spaces/nosuchspace01/entries", "", "Bearer " + TOKEN, 404, "NotFound" },
        AuthCase { "UnknownEnvironment", SPACE_PATH + "/environments/staging/entries", "", "Bearer " + TOKEN, 404, "NotFound" },
        AuthCase { "UnknownPath", "/nothing/here", "", "", 404, "NotFound" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ContentServiceTest, AssetFilesAnswerConditionalRequests)
{
    const std::string url = local.service.BaseUrl() + "/assets/" + SyntheticSpace::FileName(2);
    const HttpResponse first = Get(url);
    ASSERT_EQ(first.status, 200);
    const std::string etag = first.headers.at("etag");
    const std::string modified = first.headers.at("last-modified");

    // Repeats the request for the same file with one conditional header, so each check below tests
    // that header alone.
    auto conditional = [&](const char* header, const std::string& value) {
        HttpRequest request;
        request.url = url;
        request.headers.emplace_back(header, value);
        return Fetch(request);
    };
    EXPECT_EQ(conditional("If-None-Match", etag).status, 304);
    EXPECT_EQ(conditional("If-None-Match", "\"other\"").status, 200);
    // The file's own date counts as unchanged and gives 304; a date before it, such as the one in
    // 2001, gives the file again.
    EXPECT_EQ(conditional("If-Modified-Since", modified).status, 304);
    EXPECT_EQ(conditional("If-Modified-Since", "Mon, 01 Jan 2001 00:00:00 GMT").status, 200);
    EXPECT_TRUE(conditional("If-None-Match", etag).body.empty());
}

TEST_F(ContentServiceTest, AssetsAnswerTheImagesApiParameters)
{
    // A query and what its decoded answer must be. With one side given the other follows the
    // picture's shape, so w=4 on an 8 x 8 file gives 4 x 4. fit=fill does enlarge, here to 40 x
    // 20, and without fm the format stays PNG.
    struct Case {
        const char* query;
        ImageFormat format;
        int width;
        int height;
    };
    // The synthetic files are 8 x 8 PNGs.
    const Case cases[] = {
        { "?w=40&h=20&fit=fill&fm=webp&q=80", ImageFormat::WebP, 40, 20 },
        { "?w=4&fm=webp", ImageFormat::WebP, 4, 4 },
        { "?w=6&h=3&fit=crop&fm=jpg&q=50", ImageFormat::Jpeg, 6, 3 },
        { "?h=2&fm=png", ImageFormat::Png, 2, 2 },
        // Within never enlarges.
        { "?w=64", ImageFormat::Png, 8, 8 },
        { "", ImageFormat::Png, 8, 8 },
    };
    const std::string url = local.service.BaseUrl() + "/assets/" + SyntheticSpace::FileName(3);
    std::set<std::string> tags;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        const HttpResponse response = Get(url + c.query);
        ASSERT_EQ(response.status, 200) << response.body;
        // Decoding the body proves the format and size from the bytes themselves, not from what
        // the headers claim.
        const auto decoded = DecodeImage(response.body);
        ASSERT_TRUE(decoded.Succeeded()) << decoded.error;
        EXPECT_EQ(decoded.format, c.format);
        EXPECT_EQ(decoded.texture->Width(), c.width);
        EXPECT_EQ(decoded.texture->Height(), c.height);
        tags.insert(response.headers.at("etag"));
    }
    EXPECT_EQ(tags.size(), std::size(cases)) << "each transform is tagged on its own";

    // A transform's tag answers its own conditional request.
    HttpRequest conditional = GetRequest(url + "?w=4&fm=webp");
    // The inner Get fetches the transform's tag first; the same url is then asked again with it.
    conditional.headers.emplace_back("If-None-Match", Get(url + "?w=4&fm=webp").headers.at("etag"));
    EXPECT_EQ(Fetch(conditional).status, 304);

    // Widths below and above the accepted range, a height that is not a number, an unknown fit, an
    // unknown format and a quality over 100 are refused, not clamped.
    for (const char* bad : { "?w=0", "?w=5000", "?h=x", "?fit=stretch", "?fm=avif", "?q=101" })
        EXPECT_EQ(Get(url + bad).status, 400) << bad;
}

TEST_F(ContentServiceTest, AssetNamesCannotLeaveTheFilesFolder)
{
    // Percent-decoded, the first name is "../space.json" and the second is "..". Both must look
    // like a file that does not exist.
    for (const char* name : { "..%2Fspace.json", "%2E%2E", "missing.png" })
        EXPECT_EQ(Get(local.service.BaseUrl() + "/assets/" + name).status, 404) << name;
}

TEST_F(ContentServiceTest, ProbeAnswersOk)
{
    const HttpResponse response = Get(local.service.ProbeUrl());
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, "ok");
    // The one request is this test's own, so starting the service must leave no probe in the
    // count.
    EXPECT_EQ(local.service.Stats("probe").requests, 1);
}

TEST_F(ContentServiceTest, FaultWithTimesAppliesToThatManyRequestsThenStops)
{
    // The first two requests use the fault up and the third gets the normal answer. Faulted
    // requests are counted too, hence 3 below.
    local.service.SetFault("entries:galleryItem", Fault::Status(503).Times(2));
    std::vector<long> statuses;
    for (int i = 0; i < 3; ++i)
        statuses.push_back(Fetch(local.AuthorizedRequest("galleryItem")).status);
    EXPECT_EQ(statuses, (std::vector<long> { 503, 503, 200 }));
    EXPECT_EQ(local.service.Stats("entries:galleryItem").requests, 3);
}

TEST_F(ContentServiceTest, MostSpecificFaultWins)
{
    // All three keys match an aboutSections request, and the one naming the content type wins with
    // 401. A galleryItem request falls back to "entries" and gets 403, and the probe matches only
    // "*" and gets 500.
    local.service.SetFault("*", Fault::Status(500));
    local.service.SetFault("entries", Fault::Status(403));
    local.service.SetFault("entries:aboutSections", Fault::Status(401));
    EXPECT_EQ(Fetch(local.AuthorizedRequest("aboutSections")).status, 401);
    EXPECT_EQ(Fetch(local.AuthorizedRequest("galleryItem")).status, 403);
    EXPECT_EQ(Get(local.service.ProbeUrl()).status, 500);
    local.service.ClearFaults();
    EXPECT_EQ(Get(local.service.ProbeUrl()).status, 200);
}

TEST_F(ContentServiceTest, RateLimitAnswerCarriesItsResetTime)
{
    Fault fault = Fault::Status(429);
    fault.resetSeconds = 7;
    // The key without a content type also covers the galleryItem request below.
    local.service.SetFault("entries", fault);
    const HttpResponse response = Fetch(local.AuthorizedRequest("galleryItem"));
    EXPECT_EQ(response.status, 429);
    EXPECT_EQ(response.headers.at("x-contentful-ratelimit-reset"), "7");
    EXPECT_NE(response.body.find("RateLimitExceeded"), std::string::npos);
}

// `bytes` is the body's exact length and `parses` tells whether it is valid JSON. An empty body is
// not, while {"items":5} is, at 11 bytes.
struct BodyFaultCase {
    const char* name;
    Fault fault;
    long status;
    std::size_t bytes;
    bool parses;
};

class ContentServiceBodyFaultTest : public ContentServiceTest, public testing::WithParamInterface<BodyFaultCase> { };

TEST_P(ContentServiceBodyFaultTest, BodyIsReplacedAsAsked)
{
    const BodyFaultCase& c = GetParam();
    local.service.SetFault("entries:galleryItem", c.fault);
    const HttpResponse response = Fetch(local.AuthorizedRequest("galleryItem"));
    EXPECT_EQ(response.status, c.status);
    EXPECT_EQ(response.body.size(), c.bytes);
    // The message shows at most 80 characters, since the Sized case returns 300000.
    EXPECT_EQ(!json::parse(response.body, nullptr, false).is_discarded(), c.parses) << response.body.substr(0, 80);
}

INSTANTIATE_TEST_SUITE_P(Bodies, ContentServiceBodyFaultTest,
    testing::Values(BodyFaultCase { "NotJson", Fault::NotJson(), 200, 88, false },
        BodyFaultCase { "Empty", Fault::Empty(), 200, 0, false },
        BodyFaultCase { "Sized", Fault::Sized(300000), 200, 300000, true },
        BodyFaultCase { "Replaced", Fault::Replaced(R"({"items":5})"), 200, 11, true },
        BodyFaultCase { "ReplacedWithStatus", Fault::Replaced("[]", 502), 502, 2, true }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ContentServiceTest, CountsParallelRequestsPerRoute)
{
    // The delay holds each request long enough for the three to overlap; without it they could
    // finish one after another and maxConcurrent might stay below 3.
    local.service.SetFault("entries:galleryItem", Fault::Delay(300ms));
    int done = 0;
    for (int i = 0; i < 3; ++i)
        client->Send(local.AuthorizedRequest("galleryItem"), [&](HttpResponse response) {
            EXPECT_EQ(response.status, 200);
            ++done;
        });
    // The wait comes before the drain, and `done` is read only after both. The callback holds
    // `done` by reference, so the test must not end normally with replies outstanding.
    ASSERT_TRUE(queue.WaitForIdle(5s));
    queue.Drain();
    EXPECT_EQ(done, 3);
    const RouteStats stats = local.service.Stats("entries:galleryItem");
    EXPECT_EQ(stats.requests, 3);
    EXPECT_EQ(stats.maxConcurrent, 3);
    EXPECT_EQ(stats.inFlight, 0);
    EXPECT_EQ(local.service.Stats("probe").requests, 0);
}

TEST_F(ContentServiceTest, StopCutsLongDelaysShort)
{
    // The delay is far longer than the 5 s wait below, so that wait can only succeed if Stop()
    // ends the delay early.
    local.service.SetFault("probe", Fault::Delay(60s));
    std::optional<HttpResponse> response;
    client->Send(GetRequest(local.service.ProbeUrl()), [&](HttpResponse r) { response = std::move(r); });
    // Stop() must come while the request is being held. Called sooner, it might meet a request
    // that had not arrived, and the test would show nothing about delays.
    while (local.service.Stats("probe").inFlight == 0)
        std::this_thread::sleep_for(1ms);
    local.service.Stop();
    ASSERT_TRUE(queue.WaitForIdle(5s));
    queue.Drain();
    ASSERT_TRUE(response);
    // The cut request ends as a network error, not as an HTTP answer, and its callback still runs.
    EXPECT_TRUE(response->IsNetworkError());
}

}
}

namespace orvane {
namespace {

// A space of two locales: nb-NO has its own title and falls back to en-US for the rest.
ContentSpace TwoLocales()
{
    // One gallery item is enough, so items[0] is the same entry in both locales.
    ContentSpace space = SyntheticSpace::Make({ .galleryItems = 1, .imageSide = 8 });
    space.Locales = { { { "code", "en-US" }, { "name", "English" }, { "default", true }, { "fallbackCode", nullptr } },
        { { "code", "nb-NO" }, { "name", "Norsk bokmål" }, { "default", false }, { "fallbackCode", "en-US" } } };
    // Only the title is overridden, so for nb-NO each other field has to come from en-US. The
    // "localized" key belongs to the stored entry and must not appear in answers.
    for (auto& entry : space.Entries)
        if (ContentSpace::ContentTypeOf(entry) == "galleryItem")
            entry["localized"] = { { "nb-NO", { { "title", "Tittel" } } } };
    return space;
}

TEST(ContentServiceLocales, EntriesAreServedInTheAskedLocaleWithItsFallbackAndTheLocalesAreListed)
{
    LocalService local(TwoLocales());
    ASSERT_TRUE(local.Started());
    LocalClient http(local);
    // Asks for the gallery with `query` and returns its first item. Unlike Page(), it throws if
    // the body is not JSON.
    auto item = [&](const std::string& query) {
        auto response = http.Fetch(local.AuthorizedRequest("galleryItem", query));
        EXPECT_EQ(response.status, 200) << response.body;
        return json::parse(response.body)["items"][0];
    };
    // With no locale in the query the space's default, en-US, is served.
    auto english = item("");
    auto norwegian = item("&locale=nb-NO");
    EXPECT_EQ(english["sys"]["locale"], "en-US");
    EXPECT_EQ(norwegian["sys"]["locale"], "nb-NO");
    EXPECT_EQ(norwegian["fields"]["title"], "Tittel");
    EXPECT_NE(english["fields"]["title"], "Tittel");
    // What nb-NO lacks comes from en-US.
    EXPECT_EQ(norwegian["fields"]["fullImageFile"], english["fields"]["fullImageFile"]);
    EXPECT_FALSE(norwegian.contains("localized"));
    EXPECT_FALSE(english.contains("localized"));

    auto unknown = http.Fetch(local.AuthorizedRequest("galleryItem", "&locale=xx-XX"));
    EXPECT_EQ(unknown.status, 400);
    EXPECT_NE(unknown.body.find("unknown locale xx-XX"), std::string::npos);

    auto request = local.AuthorizedRequest("galleryItem");
    // The entries request is reused for its token and only its url is changed. Clearing the
    // headers further down removes the token, and the same url then answers 401.
    request.url = local.service.BaseUrl() + "/spaces/" + local.service.Space().SpaceId + "/environments/dev/locales";
    auto locales = http.Fetch(request);
    ASSERT_EQ(locales.status, 200) << locales.body;
    auto items = json::parse(locales.body)["items"];
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1]["code"], "nb-NO");
    EXPECT_EQ(items[1]["fallbackCode"], "en-US");
    request.headers.clear();
    EXPECT_EQ(http.Fetch(request).status, 401);
}

}
}
