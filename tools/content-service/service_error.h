#pragma once

#include <string>
#include <string_view>

namespace orvane {

// The error bodies of the content delivery API:
//   {"sys":{"type":"Error","id":"NotFound"},"message":"The resource could not be found.","requestId":"..."}
class ServiceError {
public:
    // The service's error id for a status: 401 AccessTokenInvalid, 404 NotFound, 429 RateLimitExceeded ...
    static std::string_view Id(int status);
    static std::string_view Message(int status);
    static std::string Body(int status, std::string_view requestId);
    // The same shape with an id and message of the caller's choice (BadRequest details and the like).
    static std::string Body(std::string_view id, std::string_view message, std::string_view requestId);
};

}
