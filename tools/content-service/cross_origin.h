#pragma once

namespace httplib {
struct Request;
struct Response;
}

namespace orvane {

// The service answers pages of other origins, as the Content Delivery and Images APIs do: the
// phone's site is served from its own host and reads entries, pictures and the probe from here.
namespace CrossOrigin {

// What a browser sends besides the safelisted headers: the token, the JSON body's type of a
// collect, and the image cache's revalidation.
constexpr const char* ALLOWED_HEADERS = "Authorization, Content-Type, If-None-Match, If-Modified-Since";
constexpr const char* ALLOWED_METHODS = "GET, HEAD, POST, OPTIONS";
// Headers the app reads that a page would not see otherwise.
constexpr const char* EXPOSED_HEADERS = "ETag, X-Contentful-Request-Id, X-Contentful-RateLimit-Reset";
// A day, so a browser asks once per route rather than before every request.
constexpr const char* PREFLIGHT_MAX_AGE = "86400";

// Lets any origin read this answer.
void Allow(httplib::Response& response);
// The answer to a preflight (OPTIONS): which methods and headers a request of any origin may use.
void AnswerPreflight(const httplib::Request& request, httplib::Response& response);

}

}
