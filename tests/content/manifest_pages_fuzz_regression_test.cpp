// Inputs the fuzz targets found (fuzz/corpus/manifest_pages/regression-*), kept as cases.

#include "content/manifest_pages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>

namespace orvane {
namespace {

// A service that sets `skip` near the top of the 64-bit range must not make the next skip wrap
// around to a page before this one (signed overflow), nor a missing `total` overflow.
TEST(ManifestPagesFuzzRegression, SkipNearTheTopOfTheRangeEndsThePaging)
{
    constexpr auto MAX = std::numeric_limits<std::int64_t>::max();
    struct Case {
        const char* body;
        std::int64_t total;
    };
    const Case cases[] = {
        { R"({"total":9223372036854775807,"skip":9223372036854775806,"limit":1,"items":[1,2]})", MAX },
        { R"({"skip":9223372036854775807,"items":[1]})", MAX },
        { R"({"skip":9223372036854775800,"items":[1,2,3,4,5,6,7,8,9]})", MAX },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        auto page = ManifestPages::ReadPage(c.body);
        ASSERT_TRUE(page) << page.Failure().Text();
        EXPECT_EQ(page->Total, c.total);
        EXPECT_EQ(page->NextSkip(), std::nullopt);
    }
    ManifestPage last { MAX, MAX - 1, 10, 1 };
    EXPECT_EQ(last.NextSkip(), std::nullopt);
    ManifestPage before { MAX, MAX - 2, 10, 1 };
    EXPECT_EQ(before.NextSkip(), MAX - 1);
}

}
}
