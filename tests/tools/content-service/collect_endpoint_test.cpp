/*
 * Checks the endpoint that collects analytics events by calling Receive directly, with no server
 * between. A table of payloads pairs each body with the status and a part of the message it must
 * give, and one test body runs them all. Two further tests cover refused credentials and the
 * record kept of accepted events, in memory and in the log file.
 */
#include "tools/content-service/collect_endpoint.h"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

namespace orvane {
namespace {

namespace fs = std::filesystem;

constexpr const char* APP_ID = "1:1:android:1";
constexpr const char* SECRET = "secret";
// 32 hexadecimal digits in both cases, so the valid payloads also show that upper and lower case
// are accepted.
constexpr const char* INSTANCE = "0123456789abcdef0123456789ABCDEF";

// The events are inserted as raw JSON, not quoted or escaped, so a caller passes a whole array:
// "[]" gives a payload whose events list is empty.
std::string Payload(const std::string& events, const std::string& instance = INSTANCE)
{
    return R"({"app_instance_id":")" + instance + R"(","events":)" + events + "}";
}

// One row of the table. The name becomes part of the test's name, so it must be unique and made of
// letters and digits; messagePart need only occur somewhere in the answer's body.
struct PayloadCase {
    const char* name;
    std::string body;
    int status;
    const char* messagePart;
};

class CollectPayloadTest : public testing::TestWithParam<PayloadCase> { };

TEST_P(CollectPayloadTest, ValidatesLikeTheMeasurementProtocol)
{
    const PayloadCase& c = GetParam();
    CollectEndpoint endpoint(APP_ID, SECRET, {});
    // The credentials match the endpoint's own, so the body alone decides the answer.
    const auto answer = endpoint.Receive(APP_ID, SECRET, c.body);
    EXPECT_EQ(answer.status, c.status) << answer.body;
    EXPECT_NE(answer.body.find(c.messagePart), std::string::npos) << answer.body;
    // Works both ways: a 204 must leave events recorded, and any other status must leave none.
    EXPECT_EQ(endpoint.Events().empty(), c.status != 204) << "an invalid payload records nothing";
}

// Each is one character over the limit its case expects in the message: 41 against 40 for names,
// 101 against 100 for values.
const std::string LONG_NAME(41, 'a');
const std::string LONG_VALUE(101, 'v');

// Apart from the body that is not JSON, each refused row breaks one rule and keeps the rest valid,
// so the message points at that rule. The 32 letters g have the right length but are not
// hexadecimal, while "abc" is hexadecimal but short. The 26 events are copies of one accepted
// event, joined with a comma before all but the first, so only their number is wrong.
INSTANTIATE_TEST_SUITE_P(Payloads, CollectPayloadTest,
    testing::Values(PayloadCase { "Valid", Payload(R"([{"name":"screen_view","params":{"screen_name":"Home","value":3}}])"), 204, "" },
        PayloadCase { "ValidWithoutParams", Payload(R"([{"name":"click"}])"), 204, "" },
        PayloadCase { "NotJson", "events=1", 400, "not a JSON object" },
        PayloadCase { "ShortInstanceId", Payload(R"([{"name":"click"}])", "abc"), 400, "app_instance_id" },
        PayloadCase { "NonHexInstanceId", Payload(R"([{"name":"click"}])", std::string(32, 'g')), 400, "app_instance_id" },
        PayloadCase { "NoEvents", Payload("[]"), 400, "events" },
        PayloadCase { "TooManyEvents", Payload("[" + [] { std::string e; for (int i = 0; i < 26; ++i) e += std::string(i ? "," : "") + R"({"name":"click"})"; return e; }() + "]"), 400, "events" },
        PayloadCase { "LongEventName", Payload(R"([{"name":")" + LONG_NAME + R"("}])"), 400, "longer than 40" },
        PayloadCase { "BadCharacters", Payload(R"([{"name":"click-me"}])"), 400, "NAME_INVALID" },
        PayloadCase { "ReservedName", Payload(R"([{"name":"session_start"}])"), 400, "NAME_RESERVED" },
        PayloadCase { "ReservedPrefix", Payload(R"([{"name":"firebase_thing"}])"), 400, "NAME_RESERVED" },
        PayloadCase { "LongParamName", Payload(R"([{"name":"click","params":{")" + LONG_NAME + R"(":"x"}}])"), 400, "events[0].params." },
        PayloadCase { "LongParamValue", Payload(R"([{"name":"click","params":{"p":")" + LONG_VALUE + R"("}}])"), 400, "100 characters" },
        PayloadCase { "ObjectParamValue", Payload(R"([{"name":"click","params":{"p":{}}}])"), 400, "string or a number" },
        PayloadCase { "BadTimestamp", Payload(R"([{"name":"click","timestamp_micros":"soon"}])"), 400, "timestamp_micros" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CollectEndpoint, WrongCredentialsAreRefused)
{
    CollectEndpoint endpoint(APP_ID, SECRET, {});
    // A body the endpoint accepts with the right credentials, so the 403 can come only from the
    // one that is wrong in each call.
    const std::string body = Payload(R"([{"name":"click"}])");
    EXPECT_EQ(endpoint.Receive(APP_ID, "wrong", body).status, 403);
    EXPECT_EQ(endpoint.Receive("", SECRET, body).status, 403);
    EXPECT_TRUE(endpoint.Events().empty());
}

TEST(CollectEndpoint, RecordsOneLinePerEventInMemoryAndInTheDataFolder)
{
    const fs::path folder = fs::temp_directory_path() / ("orvane-collect-test-" + std::to_string(getpid()));
    // A failed ASSERT leaves the folder behind, and a later process may get the same id; old lines
    // in the log would then upset the count below.
    fs::remove_all(folder);
    {
        // The inner scope destroys the endpoint before the file is read, so nothing it wrote can
        // still wait in a buffer.
        CollectEndpoint endpoint(APP_ID, SECRET, folder);
        const auto answer = endpoint.Receive(APP_ID, SECRET,
            R"({"app_instance_id":")" + std::string(INSTANCE) + R"(","timestamp_micros":1000,"events":[)"
                R"({"name":"screen_view","params":{"screen_name":"Home"}},{"name":"click","timestamp_micros":2000}]})");
        ASSERT_EQ(answer.status, 204) << answer.body;
        const auto events = endpoint.Events();
        // An ASSERT, since the lines below index both events.
        ASSERT_EQ(events.size(), 2u);
        EXPECT_EQ(events[0].name, "screen_view");
        EXPECT_EQ(events[0].params["screen_name"], "Home");
        EXPECT_EQ(events[0].timestampMicros, 1000) << "the payload's time stands in for the event's";
        EXPECT_EQ(events[1].timestampMicros, 2000);
        // Compares the whole line, which also fixes the order of the keys and the empty params
        // object for an event sent without any.
        EXPECT_EQ(endpoint.Lines()[1], R"({"app_instance_id":")" + std::string(INSTANCE) + R"(","name":"click","params":{},"timestamp_micros":2000})");
    }
    std::ifstream file(folder / CollectEndpoint::LOG_FILE_NAME);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    EXPECT_EQ(lines.size(), 2u);
    fs::remove_all(folder);
}

}
}
