#include "platform/core/log.h"
#include "platform/core/window_placement.h"

#include "tests/support/test_folder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace orvane {
namespace {

TEST(WindowPlacement, OnlyAWholeSaneLineIsAPlace)
{
    struct Case {
        const char* text;
        std::optional<WindowPlacement> place;
    };
    const Case cases[] = {
        { "100 40 540 960 normal\n", WindowPlacement { 100, 40, 540, 960, false } },
        { "-1280 0 600 1000 maximised", WindowPlacement { -1280, 0, 600, 1000, true } },
        { "", std::nullopt },
        { "100 40 540 normal", std::nullopt },
        { "100 40 540 960 minimised", std::nullopt },
        { "100 40 540 960 normal extra", std::nullopt },
        { "100 40 0 960 normal", std::nullopt },
        { "100 40 540 99999 normal", std::nullopt },
        { "100 40 5x0 960 normal", std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ(WindowPlacement::Parse(c.text), c.place) << c.text;
    WindowPlacement place { 10, 20, 400, 720, true };
    EXPECT_EQ(WindowPlacement::Parse(place.Format()), place);
}

TEST(WindowPlacement, AMissingFileIsNoPlaceAndADamagedOneIsSaid)
{
    auto folder = TestFolder("window-placement");
    const auto path = (folder / WindowPlacement::FILE_NAME).string();
    CaptureLog log;
    EXPECT_FALSE(WindowPlacement::Load(path));
    EXPECT_TRUE(log.Texts(LogLevel::Warning).empty());

    WindowPlacement { 5, 6, 500, 900, false }.Save(path);
    EXPECT_EQ(WindowPlacement::Load(path), (WindowPlacement { 5, 6, 500, 900, false }));

    std::ofstream(path) << "garbage";
    EXPECT_FALSE(WindowPlacement::Load(path));
    EXPECT_EQ(log.Texts(LogLevel::Warning).size(), 1u);
}

}
}
