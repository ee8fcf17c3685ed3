/*
 * Checks how a GA4 configuration is judged and what collect URL it gives, with no network or files
 * involved. A table of configurations runs through Check: an empty app id or secret counts as
 * missing, a malformed value as invalid, and plain http passes only for loopback addresses. A
 * second test covers the escaping of the credentials in the URL.
 */
#include "platform/backends/ga4/ga4_configuration.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

// Valid values, which the rows below replace where they test something, so that a failing status
// comes from the value put in.
constexpr const char* ENDPOINT = "https://analytics.example/mp/collect";
constexpr const char* APP_ID = "1:1234567890:android:0a1b2c3d4e5f6789";
constexpr const char* SECRET = "s3cr3t_Value-1";

struct CheckCase {
    const char* what;
    Ga4Configuration configuration;
    DependencyStatus expected;
};

TEST(Ga4ConfigurationTest, CheckNamesWhatIsMissingOrMalformed)
{
    const CheckCase cases[] = {
        { "all three valid", { ENDPOINT, APP_ID, SECRET }, DependencyStatus::Available },
        { "plain http to this machine", { "http://127.0.0.1:8080/mp/collect", APP_ID, SECRET }, DependencyStatus::Available },
        { "https with port", { "https://[::1]:9443/mp/collect", "1:1:ios:abc", SECRET }, DependencyStatus::Available },
        { "nothing set", { "", "", "" }, DependencyStatus::UnavailableMissing },
        { "no secret", { ENDPOINT, APP_ID, "" }, DependencyStatus::UnavailableMissing },
        { "no app id", { ENDPOINT, "", SECRET }, DependencyStatus::UnavailableMissing },
        { "plain http elsewhere", { "http://analytics.example/mp/collect", APP_ID, SECRET }, DependencyStatus::UnavailableInvalid },
        { "another scheme", { "ftp://analytics.example/mp/collect", APP_ID, SECRET }, DependencyStatus::UnavailableInvalid },
        { "endpoint with a query", { "https://analytics.example/mp/collect?x=1", APP_ID, SECRET }, DependencyStatus::UnavailableInvalid },
        { "endpoint without host", { "https:///mp/collect", APP_ID, SECRET }, DependencyStatus::UnavailableInvalid },
        { "plain http to another loopback address", { "http://127.1.2.3/mp/collect", APP_ID, SECRET }, DependencyStatus::Available },
        { "plain http to a name that starts like loopback", { "http://127.attacker.example/mp/collect", APP_ID, SECRET },
            DependencyStatus::UnavailableInvalid },
        { "plain http to a loopback-looking name", { "http://127.0.0.1.attacker.example/mp", APP_ID, SECRET }, DependencyStatus::UnavailableInvalid },
        { "plain http to a five-part address", { "http://127.0.0.1.1/mp", APP_ID, SECRET }, DependencyStatus::UnavailableInvalid },
        { "plain http to an out-of-range address", { "http://127.0.0.256/mp", APP_ID, SECRET }, DependencyStatus::UnavailableInvalid },
        { "user info hides the host", { "http://127.0.0.1@analytics.example/mp", APP_ID, SECRET }, DependencyStatus::UnavailableInvalid },
        { "app id of three parts", { ENDPOINT, "1:1234567890:android", SECRET }, DependencyStatus::UnavailableInvalid },
        { "app id with a non-hex tail", { ENDPOINT, "1:1234567890:android:xyz", SECRET }, DependencyStatus::UnavailableInvalid },
        { "app id with letters in the project", { ENDPOINT, "1:12ab:android:abc", SECRET }, DependencyStatus::UnavailableInvalid },
        { "measurement id of a web stream", { ENDPOINT, "G-ABC123", SECRET }, DependencyStatus::UnavailableInvalid },
        { "secret with a space", { ENDPOINT, APP_ID, "two words" }, DependencyStatus::UnavailableInvalid },
        { "secret with a line break", { ENDPOINT, APP_ID, "line\nbreak" }, DependencyStatus::UnavailableInvalid },
    };
    for (const CheckCase& c : cases) {
        std::string reason;
        EXPECT_EQ(c.configuration.Check(reason), c.expected) << c.what << ": " << reason;
        // A reason is given exactly when the configuration is not available.
        EXPECT_EQ(reason.empty(), c.expected == DependencyStatus::Available) << c.what;
        // An empty text is found at position 0 of any string, so without this condition the rows
        // with no secret would fail.
        if (!c.configuration.apiSecret.empty()) {
            EXPECT_EQ(reason.find(c.configuration.apiSecret), std::string::npos) << c.what;
        }
    }
}

TEST(Ga4ConfigurationTest, CollectUrlCarriesTheCredentialsEscaped)
{
    // Left as they are, & would end the parameter and % would start an escape. Each character is
    // escaped once: "c%" becomes "c%25", and the colons of the app id become %3A.
    const Ga4Configuration configuration { ENDPOINT, APP_ID, "a&b=c%" };
    EXPECT_EQ(configuration.CollectUrl(), std::string(ENDPOINT) + "?firebase_app_id=1%3A1234567890%3Aandroid%3A0a1b2c3d4e5f6789&api_secret=a%26b%3Dc%25");
}

}
}
