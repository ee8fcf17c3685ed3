/*
 * Checks two pure functions on image addresses: the ranking of the held addresses for one that is
 * asked for, and the reduction of an address to the picture it names. The addresses come from one
 * photo in two shapes, a square cell and a page given by width alone, so the ranking cases differ
 * in their query only. One table looks at the front of the ranking, a further test fixes the whole
 * order, and the last table drops scheme, size, format and fragment.
 */
#include "platform/backends/image_loading/image_size_choice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvane {
namespace {

constexpr const char* PHOTO = "https://images.ctfassets.net/space/asset/photo.jpg";

// The photo at width `w` as a grid cell asks it, or as a page asks it (no height, no fit).
std::string Cell(int w) { return std::string(PHOTO) + "?w=" + std::to_string(w) + "&h=" + std::to_string(w) + "&fit=fill&fm=webp&q=80"; }
std::string Page(int w) { return std::string(PHOTO) + "?w=" + std::to_string(w) + "&fm=webp"; }

TEST(ImageSizeChoice, TheNearestHeldSizeServes)
{
    struct Case {
        const char* name;
        std::vector<std::string> held;
        std::string asked;
        std::string served;
    };
    // In the second case 678 stands before 452, so a choice that took the first size above 339
    // would fail: the nearest above has to win, whatever the order held.
    const Case cases[] = {
        { "the size asked", { Cell(226), Cell(339), Cell(452) }, Cell(339), Cell(339) },
        { "the smallest larger one", { Cell(226), Cell(678), Cell(452) }, Cell(339), Cell(452) },
        { "only smaller ones: the largest", { Cell(113), Cell(226) }, Cell(339), Cell(226) },
        { "a larger page beats a smaller cell", { Cell(226), Page(1080) }, Cell(339), Page(1080) },
        { "the same width, the address asked first", { Page(339), Cell(339) }, Cell(339), Cell(339) },
        { "the plain address is the largest", { PHOTO, Cell(226) }, Cell(339), PHOTO },
        { "a larger named size beats the plain address", { PHOTO, Cell(452) }, Cell(339), Cell(452) },
        { "the plain address asked: the largest held", { Cell(226), Page(1080) }, PHOTO, Page(1080) },
        { "a width that is no number counts as the plain address", { PHOTO + std::string("?w=abc"), Cell(226) }, Cell(339),
            PHOTO + std::string("?w=abc") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto ranked = ImageSizeChoice::Ranked(c.asked, c.held);
        // An assertion that ends the test, because front() on an empty vector is undefined.
        ASSERT_EQ(ranked.size(), c.held.size());
        EXPECT_EQ(ranked.front(), c.served);
    }
}

TEST(ImageSizeChoice, TheRestFollowLargerFirstThenFromTheWidestDown)
{
    // Six addresses go in and five come out, since Cell(339) is held twice. Above 339 the order
    // climbs, 452 then 678; below it falls, 226 then 113.
    const std::vector<std::string> ranked
        = ImageSizeChoice::Ranked(Cell(339), { Cell(113), Cell(678), Cell(339), Cell(226), Cell(452), Cell(339) });
    EXPECT_EQ(ranked, (std::vector<std::string> { Cell(339), Cell(452), Cell(678), Cell(226), Cell(113) }));
}

TEST(ImageSizeChoice, OneAddressOfAPictureAtAnySizeFormatAndScheme)
{
    struct Case {
        std::string address;
        std::string picture;
    };
    const Case cases[] = {
        { Cell(339), "images.ctfassets.net/space/asset/photo.jpg" },
        { "http://images.ctfassets.net/space/asset/photo.jpg?w=1080&fm=webp#top", "images.ctfassets.net/space/asset/photo.jpg" },
        { "//127.0.0.1:4000/assets/p.png?h=20", "127.0.0.1:4000/assets/p.png" },
        // Parameters that are no size name another picture, and stay.
        { "https://host/p.png?token=a&w=40&v=2", "host/p.png?token=a&v=2" },
        { "https://host/p.png?v=3&w=40", "host/p.png?v=3" },
        { "https://host/p.png", "host/p.png" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ImageSizeChoice::PictureOf(c.address), c.picture) << c.address;
    // With w=40 gone from both, v=2 against v=3 is what keeps them apart.
    EXPECT_NE(ImageSizeChoice::PictureOf("https://host/p.png?v=2&w=40"), ImageSizeChoice::PictureOf("https://host/p.png?v=3&w=40"));
}

}
}
