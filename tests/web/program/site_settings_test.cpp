/*
 * Feeds JSON text to ApplySiteSettings on top of default settings, then checks which values
 * changed and what was logged. The log capture is set up before the call, so messages logged
 * during it are caught.
 */
#include "web/program/site_settings.h"

#include "platform/core/log.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(SiteSettings, KnownStringKeysApplyAndTheRestIsLoggedAndLeftOut)
{
    CaptureLog log;
    Settings settings = Settings::Defaults();
    ApplySiteSettings(R"({"content.base_url": "https://cdn.example.com", "content.space_id": "space01",
        "content.locale": "nb-NO", "no.such.key": "x", "content.access_token": 42})", settings);
    EXPECT_EQ(settings.Get(Settings::CONTENT_BASE_URL), "https://cdn.example.com");
    EXPECT_EQ(settings.Get(Settings::CONTENT_SPACE_ID), "space01");
    EXPECT_EQ(settings.Get(Settings::CONTENT_LOCALE), "nb-NO");
    // The number 42 is refused rather than turned into text, so the default stays.
    EXPECT_EQ(settings.Get(Settings::CONTENT_ACCESS_TOKEN), Settings::Defaults().Get(Settings::CONTENT_ACCESS_TOKEN));
    EXPECT_TRUE(log.Contains("Unknown site setting no.such.key; ignored"));
    EXPECT_TRUE(log.Contains("Site setting content.access_token is not a string; ignored"));
}

// A public site must never carry the analytics secret: it is refused, and its value never logged.
TEST(SiteSettings, TheAnalyticsSecretIsRefused)
{
    CaptureLog log;
    Settings settings = Settings::Defaults();
    ApplySiteSettings(R"({"analytics.api_secret": "s3cr3t-value", "analytics.endpoint": "https://relay.example.com/collect"})", settings);
    EXPECT_EQ(settings.Get(Settings::ANALYTICS_API_SECRET), "");
    // Refusing one key does not stop the others in the same object from applying.
    EXPECT_EQ(settings.Get(Settings::ANALYTICS_ENDPOINT), "https://relay.example.com/collect");
    for (const auto& line : log.Texts())
        EXPECT_EQ(line.find("s3cr3t-value"), std::string::npos) << line;
}

// The first two texts do not parse, while the array and the string are valid JSON of the wrong
// kind.
TEST(SiteSettings, AFileThatIsNotAnObjectChangesNothing)
{
    for (const char* text : { "", "not json", "[1, 2]", "\"text\"" }) {
        // A fresh log each round keeps one text's warning from satisfying the check for the next.
        CaptureLog log;
        Settings settings = Settings::Defaults();
        ApplySiteSettings(text, settings);
        EXPECT_EQ(settings.Get(Settings::CONTENT_BASE_URL), Settings::Defaults().Get(Settings::CONTENT_BASE_URL)) << text;
        EXPECT_FALSE(log.Texts(LogLevel::Warning).empty()) << text;
    }
}

}
}
