/*
 * Checks how an analytics event becomes one line of JSON and how such a line is judged when it is
 * read back. Name validation and value cutting are tested alone first, then together with the
 * encoder, whose output the timestamp reader has to accept. Finished lines are last joined into
 * one request body. The functions are called without an object, so the cases share no state.
 */
#include "platform/backends/ga4/ga4_event.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(Ga4EventTest, NamesFollowTheServiceRules)
{
    // The names of 40 and 41 characters show that the length limit is inclusive. The last three
    // names are well formed and fail only for their reserved prefix.
    const std::pair<std::string, bool> cases[] = {
        { "click", true },
        { "screen_view", true },
        { "gallery_image_request", true },
        { std::string(40, 'a'), true },
        { std::string(41, 'a'), false },
        { "", false },
        { "1click", false },
        { "_click", false },
        { "click-me", false },
        { "firebase_click", false },
        { "ga_click", false },
        { "google_click", false },
    };
    for (const auto& [name, valid] : cases)
        EXPECT_EQ(Ga4Event::IsValidName(name), valid) << name;
}

TEST(Ga4EventTest, ValuesAreCutTo100BytesWithoutSplittingACharacter)
{
    EXPECT_EQ(Ga4Event::CutValue(std::string(150, 't')), std::string(100, 't'));
    EXPECT_EQ(Ga4Event::CutValue("Stage at dusk"), "Stage at dusk");
    // 99 ASCII bytes and a two-byte character: the character does not fit and is left out whole.
    EXPECT_EQ(Ga4Event::CutValue(std::string(99, 'a') + "\xc3\xa9" + "b"), std::string(99, 'a'));
    // A stray byte becomes U+FFFD, so the JSON text stays valid and within the limit.
    EXPECT_EQ(Ga4Event::CutValue("a\xff" "b"), "a\xef\xbf\xbd" "b");
    // Each stray byte grows to three bytes, so at most 33 of the 150 fit (99 bytes). A limit
    // applied before the replacement would let 300 bytes through.
    EXPECT_LE(Ga4Event::CutValue(std::string(150, '\xff')).size(), 100u);
}

TEST(Ga4EventTest, EncodedEventCarriesItsParametersTheSessionAndItsTime)
{
    // The 120-byte value shows that encoding applies the 100-byte cut itself, so callers need not
    // cut first.
    const std::string line = Ga4Event::Encode("click", { { "screen_request", std::string(120, 'x') } }, 1700000000, 250, 1700000000123456);
    const auto event = nlohmann::json::parse(line);
    EXPECT_EQ(event["name"], "click");
    EXPECT_EQ(event["params"]["screen_request"], std::string(100, 'x'));
    EXPECT_EQ(event["params"]["session_id"], 1700000000);
    EXPECT_EQ(event["params"]["engagement_time_msec"], 250);
    EXPECT_EQ(event["timestamp_micros"], 1700000000123456);
    EXPECT_EQ(Ga4Event::StoredTimestamp(line), 1700000000123456);
}

TEST(Ga4EventTest, StoredLinesThatAreNoEventAreRecognised)
{
    // Each entry breaks one requirement: valid JSON, an object at the top, a timestamp,
    // parameters, a valid name, scalar parameter values, and a timestamp that is a number.
    const char* cases[] = {
        "",
        "not json",
        "[1,2]",
        R"({"name":"click","params":{}})",
        R"({"name":"click","timestamp_micros":1})",
        R"({"name":"bad name","params":{},"timestamp_micros":1})",
        R"({"name":"click","params":{"x":[1]},"timestamp_micros":1})",
        R"({"name":"click","params":{"x":"1"},"timestamp_micros":"1"})",
    };
    for (const char* line : cases)
        EXPECT_FALSE(Ga4Event::StoredTimestamp(line).has_value()) << line;
}

TEST(Ga4EventTest, BodyJoinsTheEventsUnderTheInstance)
{
    // The end iterator is exclusive, so the third event has to stay out of the body.
    const std::vector<std::string> events = { R"({"name":"a"})", R"({"name":"b"})", R"({"name":"c"})" };
    EXPECT_EQ(Ga4Event::Body("0123", events.begin(), events.begin() + 2), R"({"app_instance_id":"0123","events":[{"name":"a"},{"name":"b"}]})");
}

}
}
