/*
 * Turns an HTTP status into the JSON error body a client receives. The status form of Body looks
 * up an id and a message, then passes them to the text form, which builds the JSON. The lookups
 * return views of string literals, so their results stay valid for the whole run.
 */
#include "tools/content-service/service_error.h"

#include <nlohmann/json.hpp>

namespace orvane {

std::string_view ServiceError::Id(int status)
{
    switch (status) {
    case 400: return "BadRequest";
    case 401: return "AccessTokenInvalid";
    case 403: return "AccessDenied";
    case 404: return "NotFound";
    case 409: return "VersionMismatch";
    case 422: return "InvalidQuery";
    case 429: return "RateLimitExceeded";
    case 502: return "BadGateway";
    case 503: return "ServiceUnavailable";
    // Unlisted statuses fall into two groups: 504 gives "ServerError", while 418 gives
    // "BadRequest".
    default: return status >= 500 ? "ServerError" : "BadRequest";
    }
}

std::string_view ServiceError::Message(int status)
{
    switch (status) {
    case 400: return "The request could not be understood.";
    case 401: return "The access token you sent could not be found or is invalid.";
    case 403: return "The resource could not be accessed.";
    case 404: return "The resource could not be found.";
    case 422: return "The query you sent was invalid. Probably a filter or an ordering is not applicable to the type of a field.";
    case 429: return "You have exceeded the rate limit of the Organization this Space belongs to by making too many API requests within a short timespan. Please wait a moment before trying the request again.";
    case 503: return "The service is temporarily unavailable.";
    // Also serves statuses that have an id but no text of their own: 502 gets the server text and
    // 409 the request text.
    default: return status >= 500 ? "Internal server error." : "The request could not be understood.";
    }
}

std::string ServiceError::Body(int status, std::string_view requestId)
{
    return Body(Id(status), Message(status), requestId);
}

std::string ServiceError::Body(std::string_view id, std::string_view message, std::string_view requestId)
{
    // The ordered type keeps the keys as written here; plain nlohmann::json would sort them.
    const nlohmann::ordered_json body = {
        { "sys", { { "type", "Error" }, { "id", id } } },
        { "message", message },
        { "requestId", requestId },
    };
    // Quotes and control characters are escaped. The strings must be valid UTF-8, because dump
    // throws otherwise.
    return body.dump();
}

}
