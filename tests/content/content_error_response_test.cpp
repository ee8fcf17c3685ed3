/*
 * Checks how the answer to a refused content request becomes one short log text, and when a body
 * counts as a service error at all.
 */
#include "content/content_error_response.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(ContentErrorResponse, DescribesARefusedRequestForOneLogLine)
{
    struct Case {
        long status;
        std::string body;
        std::string text;
    };
    // The status is reported whatever the body holds. In the last row a line feed and a bell in
    // the id come out as question marks, and a request id of 300 letters is cut to 100.
    const Case cases[] = {
        { 401, R"({"sys":{"type":"Error","id":"AccessTokenInvalid"},"message":"The access token you sent could not be found or is invalid.","requestId":"7f3c"})",
            "HTTP status 401, service error AccessTokenInvalid, request id 7f3c" },
        { 404, R"({"sys":{"type":"Error","id":"NotFound"}})", "HTTP status 404, service error NotFound" },
        { 502, "<html>Bad Gateway</html>", "HTTP status 502" },
        { 500, "", "HTTP status 500" },
        { 429, R"({"sys":{"id":"Rate\nLimit\u0007"},"requestId":")" + std::string(300, 'r') + "\"}",
            "HTTP status 429, service error Rate?Limit?, request id " + std::string(100, 'r') },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        EXPECT_EQ(ContentErrorResponse::Describe(c.status, c.body), c.text);
    }
    auto error = ContentErrorResponse::Read(cases[0].body);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Id, "AccessTokenInvalid");
    EXPECT_EQ(error->RequestId, "7f3c");
    // Well-formed JSON that carries no error gives nothing.
    EXPECT_FALSE(ContentErrorResponse::Read(R"({"items": []})"));
}

}
}
