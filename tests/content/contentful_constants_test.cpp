#include "content/contentful_constants.h"

#include "platform/core/log.h"
#include "platform/core/settings.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

// Fills in only the three settings that the tests vary.
Settings Make(const std::string& baseUrl, const std::string& space, const std::string& token)
{
    Settings settings;
    settings.Set(Settings::CONTENT_BASE_URL, baseUrl);
    settings.Set(Settings::CONTENT_SPACE_ID, space);
    settings.Set(Settings::CONTENT_ACCESS_TOKEN, token);
    return settings;
}

// Tokens here are unlike any other text: the log scrubs each registered token from every later line
// of the process.
TEST(ContentfulConstants, FormsTheEntriesAddressOfTheDevEnvironment)
{
    ContentfulConstants contentful;
    ASSERT_FALSE(contentful.Configure(Make("https://cdn.example.net/", "k3vnb0ltq2xd", "Kx8SecretTokenA")));
    EXPECT_EQ(contentful.CONTENTFUL_BASE_URL(), "https://cdn.example.net");
    EXPECT_EQ(contentful.EntriesUrl(), "https://cdn.example.net/spaces/k3vnb0ltq2xd/environments/dev/entries");
    EXPECT_EQ(contentful.ACCESS_TOKEN(), "Kx8SecretTokenA");
    EXPECT_EQ(ContentfulConstants::DEV_CONTENT, "dev");
    EXPECT_EQ(ContentfulConstants::PROD_CONTENT, "master");

    CaptureLog log;
    DebugLog::Info("?access_token=Kx8SecretTokenA&content_type=aboutSections");
    EXPECT_EQ(log.Texts(), std::vector<std::string> { "?access_token=***&content_type=aboutSections" });
}

TEST(ContentfulConstants, RefusesValuesThatWouldChangeTheAddressAndKeepsTheEarlierOnes)
{
    ContentfulConstants contentful;
    ASSERT_FALSE(contentful.Configure(Make("http://127.0.0.1:8443", "space1", "Kx8SecretToken1")));
    struct Case {
        const char* baseUrl;
        const char* space;
        const char* token;
    };
    const Case refused[] = {
        { "http://cdn.example.net", "space", "Kx8SecretToken2" },
        { "ftp://cdn.example.net", "space", "Kx8SecretToken2" },
        { "", "space", "Kx8SecretToken2" },
        { "https://cdn.example.net?x=1", "space", "Kx8SecretToken2" },
        { "https://cdn.example.net/a b", "space", "Kx8SecretToken2" },
        { "http://127.0.0.1.evil.example", "space", "Kx8SecretToken2" },
        { "https://user:pass@cdn.example.net", "space", "Kx8SecretToken2" },
        { "http://localhost:1@evil.example", "space", "Kx8SecretToken2" },
        { "http://127.0.0.1@evil.example", "space", "Kx8SecretToken2" },
        { "https://cdn.example.net", "../other", "Kx8SecretToken2" },
        { "https://cdn.example.net", "space?x=", "Kx8SecretToken2" },
        { "https://cdn.example.net", "", "Kx8SecretToken2" },
        { "https://cdn.example.net", "space", "Kx8Secret\r\nX-Header: 1" },
        { "https://cdn.example.net", "space", "Kx8Secret&content_type=x" },
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(std::string(c.baseUrl) + " " + c.space + " " + c.token);
        EXPECT_TRUE(contentful.Configure(Make(c.baseUrl, c.space, c.token)));
        EXPECT_EQ(contentful.EntriesUrl(), "http://127.0.0.1:8443/spaces/space1/environments/dev/entries");
    }
    EXPECT_FALSE(contentful.Configure(Make("http://localhost:1234", "space2", "Kx8SecretToken3")));
    EXPECT_FALSE(contentful.Configure(Make("http://[::1]:1234", "space2", "Kx8SecretToken3")));
}

}
}
