#pragma once

#include <string_view>

namespace orvane {

// Seconds to wait before trying a rate-limited request again, from the service's reset header: a
// plain non-negative number of seconds, held between `floor` and `cap`. Anything else (empty, "nan",
// "inf", a negative or garbled number) waits `floor`, so a hostile header can neither make the retries
// come one frame apart nor hold them off for ever.
double RateLimitWait(std::string_view resetHeader, double floor, double cap);

}
