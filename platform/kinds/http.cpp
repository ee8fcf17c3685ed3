/*
 * Maps each failure kind to a fixed phrase; the returned views point at string literals, so they
 * stay valid for the whole run.
 */
#include "platform/kinds/http.h"

namespace orvane {

std::string_view HttpFailureText(HttpFailure failure)
{
    switch (failure) {
    case HttpFailure::None:
        return "no failure";
    case HttpFailure::NetworkOff:
        return "the network is switched off";
    case HttpFailure::TimedOut:
        return "the request timed out";
    case HttpFailure::TooLarge:
        return "the response is larger than allowed";
    case HttpFailure::Untrusted:
        return "the server's certificate is not trusted";
    case HttpFailure::NoAnswer:
        return "no answer from the server";
    case HttpFailure::Status:
        return "the server answered with an error status";
    }
    // Reached only by a value outside the enumerators; with no default label, compilers can warn
    // about an unhandled one.
    return "unknown failure";
}

}
