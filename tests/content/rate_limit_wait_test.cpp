/*
 * Checks the wait taken from a rate limit header, with a floor of 1 and a cap of 10.
 */
#include "content/rate_limit_wait.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(RateLimitWait, TheResetHeaderIsHeldBetweenFloorAndCapAndNonsenseWaitsTheFloor)
{
    struct Case {
        const char* header;
        double wait;
    };
    // Blanks around a number are accepted, a unit after it is not. A long row of nines is held to
    // the cap, yet 1e308 gets the floor.
    for (const auto& c : { Case { "3", 3 }, Case { " 2.5 ", 2.5 }, Case { "0", 1 }, Case { "600", 10 }, Case { "-5", 1 }, Case { "nan", 1 },
             Case { "NaN", 1 }, Case { "inf", 1 }, Case { "-inf", 1 }, Case { "1e308", 1 }, Case { "1e999", 1 }, Case { "", 1 }, Case { "abc", 1 },
             Case { "5 s", 1 }, Case { "99999999999999999999999999", 10 } }) {
        EXPECT_EQ(RateLimitWait(c.header, 1.0, 10.0), c.wait) << "'" << c.header << "'";
    }
}

}
}
