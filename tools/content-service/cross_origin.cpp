#include "tools/content-service/cross_origin.h"

#include <httplib.h>

namespace orvane {

void CrossOrigin::Allow(httplib::Response& response)
{
    // Once: a browser refuses an answer that names the allowed origin twice.
    if (response.has_header("Access-Control-Allow-Origin"))
        return;
    response.set_header("Access-Control-Allow-Origin", "*");
    response.set_header("Access-Control-Expose-Headers", EXPOSED_HEADERS);
}

void CrossOrigin::AnswerPreflight(const httplib::Request&, httplib::Response& response)
{
    // No token is asked here: a browser never sends credentials with a preflight.
    response.status = 204;
    Allow(response);
    response.set_header("Access-Control-Allow-Methods", ALLOWED_METHODS);
    response.set_header("Access-Control-Allow-Headers", ALLOWED_HEADERS);
    response.set_header("Access-Control-Max-Age", PREFLIGHT_MAX_AGE);
}

}
