#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvane {

// The error body of the content service, for the log line of a refused request:
//   {"sys":{"type":"Error","id":"NotFound"},"message":"...","requestId":"..."}
struct ContentErrorResponse {
    std::string Id;
    std::string RequestId;

    // Nothing when the body is not such an error. The texts are decoded and made safe for one log
    // line: printable ASCII only, at most 100 characters each.
    static std::optional<ContentErrorResponse> Read(std::string_view body);

    // "HTTP status 401, service error AccessTokenInvalid, request id 7f3c"; only the status when
    // the body says nothing more.
    static std::string Describe(long status, std::string_view body);
};

}
