/*
 * Checks which answers of the local content service a browser page of another origin may read, and
 * what it may send after asking with an OPTIONS preflight. FromPage() builds requests that carry
 * an Origin header, and Header() and Lower() make the answers' headers easy to compare. The client
 * used here is not a browser and blocks nothing itself, so the tests look at the CORS headers
 * directly.
 */
#include "tools/content-service/content_service.h"

#include "tools/content-service/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

namespace orvane {
namespace {

// A page of another origin reads the service as it reads the delivery and Images APIs.
class CrossOriginTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(local.Started()); }

    // Adds an origin but no token, so an entries request built this way is answered with 401.
    // Where a token is needed, the test starts from AuthorizedRequest and adds the origin itself.
    HttpRequest FromPage(std::string url, std::string method = "GET")
    {
        HttpRequest request = GetRequest(std::move(url));
        request.method = std::move(method);
        request.headers.emplace_back("Origin", PAGE_ORIGIN);
        return request;
    }

    static constexpr const char* PAGE_ORIGIN = "http://127.0.0.1:8080";
    LocalService local;
    // Built from `local`, so it has to be declared after it.
    LocalClient http { local };
};

std::string Lower(std::string text)
{
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // a plain char may hold.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// A missing header gives an empty string where at() would throw, so a check fails with its case's
// name and the loop goes on. Missing and empty headers look the same to callers.
std::string Header(const HttpResponse& response, const std::string& name)
{
    auto found = response.headers.find(name);
    return found == response.headers.end() ? std::string {} : found->second;
}

TEST_F(CrossOriginTest, EveryAnswerMayBeReadByAnyOriginErrorsIncluded)
{
    const std::string base = local.service.BaseUrl();
    HttpRequest entries = local.AuthorizedRequest("galleryItem");
    entries.headers.emplace_back("Origin", PAGE_ORIGIN);
    HttpRequest collect = FromPage(local.service.CollectUrl(), "POST");
    collect.headers.emplace_back("Content-Type", "application/json");
    collect.body = R"({"app_instance_id":"0123456789abcdef0123456789abcdef","events":[{"name":"screen_view"}]})";
    struct Case {
        const char* name;
        HttpRequest request;
        int status;
    };
    // The answers differ in kind on purpose: files, JSON, a 204 without a body, and errors. A
    // browser hides an error's status from the page too if the allow-origin header is missing.
    const Case cases[] = {
        { "entries", entries, 200 },
        { "entries without a token", FromPage(local.service.EntriesUrl("galleryItem")), 401 },
        { "an asset file", FromPage(base + "/assets/" + SyntheticSpace::FileName(1)), 200 },
        { "an asset through the Images API", FromPage(base + "/assets/" + SyntheticSpace::FileName(1) + "?w=40&fm=jpg"), 200 },
        { "the probe", FromPage(local.service.ProbeUrl()), 200 },
        { "collect", collect, 204 },
        { "an unknown route", FromPage(base + "/nothing/here"), 404 },
    };
    for (const Case& item : cases) {
        const HttpResponse response = http.Fetch(item.request);
        EXPECT_EQ(response.status, item.status) << item.name << ": " << response.error;
        EXPECT_EQ(Header(response, "access-control-allow-origin"), "*") << item.name;
        // The tag the image cache revalidates with, and the rate limit's wait, are read by the app.
        const std::string exposed = Lower(Header(response, "access-control-expose-headers"));
        // Browsers show a page only a few response headers unless the others are listed as
        // exposed. The list is expected on each answer, even one without a tag or a rate limit,
        // and is lowered first because header names ignore case.
        for (const char* name : { "etag", "x-contentful-ratelimit-reset", "x-contentful-request-id" })
            EXPECT_NE(exposed.find(name), std::string::npos) << item.name << " does not expose " << name;
    }
}

TEST_F(CrossOriginTest, PreflightAllowsTheHeadersThePageSendsWithoutAToken)
{
    // `headers` is both sent as the requested header and looked for in the lowered answer, so it
    // is written in lower case.
    struct Case {
        const char* name;
        std::string url;
        const char* method;
        const char* headers;
    };
    const Case cases[] = {
        { "entries with the token as a header", local.service.EntriesUrl("galleryItem"), "GET", "authorization" },
        { "a picture revalidated", local.service.BaseUrl() + "/assets/" + SyntheticSpace::FileName(1), "GET", "if-none-match" },
        { "an analytics batch", local.service.EndpointUrl(), "POST", "content-type" },
    };
    for (const Case& item : cases) {
        HttpRequest preflight = FromPage(item.url, "OPTIONS");
        // A browser adds these two headers by itself; here they are set by hand. No token goes
        // with them, since a browser's preflight does not carry the page's Authorization header.
        preflight.headers.emplace_back("Access-Control-Request-Method", item.method);
        preflight.headers.emplace_back("Access-Control-Request-Headers", item.headers);
        const HttpResponse response = http.Fetch(preflight);
        EXPECT_EQ(response.status, 204) << item.name << ": " << response.error;
        EXPECT_EQ(Header(response, "access-control-allow-origin"), "*") << item.name;
        // The method is compared as it stands, without Lower(), because HTTP method names are
        // case-sensitive.
        EXPECT_NE(Header(response, "access-control-allow-methods").find(item.method), std::string::npos) << item.name;
        EXPECT_NE(Lower(Header(response, "access-control-allow-headers")).find(item.headers), std::string::npos) << item.name;
        EXPECT_FALSE(Header(response, "access-control-max-age").empty()) << item.name;
    }
    // One preflight for each of the three cases, counted under a key of its own whatever url it
    // asked about.
    EXPECT_EQ(local.service.Stats("preflight").requests, 3);
    // A preflight is no entries request: it neither counts there nor needs the token.
    EXPECT_EQ(local.service.Stats("entries:galleryItem").requests, 0);
}

TEST_F(CrossOriginTest, APreflightFailsWhenTheServiceIsFaulted)
{
    // The "*" fault reaches preflights as well. A browser accepts a preflight only with a success
    // status, so a 503 here keeps the real request from being sent.
    local.service.SetFault("*", Fault::Status(503));
    HttpRequest preflight = FromPage(local.service.EntriesUrl("galleryItem"), "OPTIONS");
    preflight.headers.emplace_back("Access-Control-Request-Method", "GET");
    const HttpResponse response = http.Fetch(preflight);
    EXPECT_EQ(response.status, 503);
    EXPECT_TRUE(Header(response, "access-control-allow-methods").empty());
}

}
}
