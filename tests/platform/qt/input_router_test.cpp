/*
 * Feeds an InputRouter presses, moves, releases, wheel notches and keys, and checks what reaches
 * buttons, sliders, scroll views, pagers and the device. The fixture puts one button and one
 * slider in a tree, and their callbacks record clicks and drag events for the tests to compare. A
 * gesture is a Press, any number of Moves, then a Release or Cancel, and its outcome depends on
 * what lies under the press and how far the pointer goes. Tests that need time to pass advance the
 * frame loop themselves.
 */
#include "platform/qt/input_router.h"

#include "platform/device.h"
#include "platform/frame_loop.h"
#include "platform/pager.h"
#include "platform/ui_tree.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

// The button covers x 100 to 400 and y 100 to 200, the slider x 100 to 600 and y 400 to 480.
// Presses at y 440 therefore run along the slider's middle, well clear of the button.
class InputRouterTest : public ::testing::Test {
protected:
    InputRouterTest()
        : device(loop)
        , router(tree, &device)
    {
        button = &tree.Create("Button");
        button->Rect().SetFrame({ 100, 100, 300, 100 });
        button->AddButton().OnClick.Subscribe([this] { ++clicks; });

        slider = &tree.Create("Slider");
        slider->Rect().SetFrame({ 100, 400, 500, 80 });
        auto& facade = slider->AddSlider();
        facade.SetRange(0, 10);
        facade.OnDragStart.Subscribe([this] { events.push_back("start"); });
        facade.OnDragEnd.Subscribe([this] { events.push_back("end"); });
        // Half is added before the cast so that a value a hair under a whole number, say 5.9999,
        // is recorded as 6 and not 5. This suits the range 0 to 10, which has no negative values.
        facade.OnValueChanged.Subscribe([this](float value) { events.push_back(std::to_string(static_cast<int>(value + 0.5f))); });
    }

    // The x of the slider's point for a value 0..10.
    float SliderX(float value)
    {
        // The handle's centre stays one radius inside either end, so the usable travel is the
        // width less two radii. With x 100 and width 500, value 5 gives 350 whatever the radius
        // is.
        auto rect = slider->Rect().WorldRect();
        float radius = SliderGeometry::HandleRadius(rect);
        return rect.x + radius + (rect.width - 2 * radius) * value / 10;
    }

    // Members are built in this order: the device takes the loop, and the router takes the tree
    // and the device, so each must be declared before the one that uses it.
    FrameLoop loop;
    Device device;
    UiTree tree;
    InputRouter router;
    Element* button;
    Element* slider;
    int clicks = 0;
    std::vector<std::string> events;
};

TEST_F(InputRouterTest, TapWithinTheSlopClicksAndALongerDragDoesNot)
{
    struct Case {
        Vec2 release;
        int clicks;
    };
    // The first release is 10 units from the press and still a tap; the second is one unit past
    // the slop, measured from the press at x 200.
    for (auto [release, expected] : { Case { { 210, 150 }, 1 }, Case { { 200 + InputRouter::TAP_SLOP + 1, 150 }, 0 } }) {
        clicks = 0;
        router.Press({ 200, 150 });
        router.Move(release);
        router.Release(release);
        EXPECT_EQ(clicks, expected) << release.x;
    }
}

TEST_F(InputRouterTest, SliderDragClampsToTheRange)
{
    // The press alone starts the drag and moves the value to the pointer, so "start" and "2" come
    // before any move.
    router.Press({ SliderX(2), 440 });
    router.Move({ SliderX(6), 440 });
    // Far beyond the slider's end at x 600, the value stops at 10. The release at the same point
    // adds no second "10".
    router.Move({ 5000, 440 });
    router.Release({ 5000, 440 });
    EXPECT_EQ(events, (std::vector<std::string> { "start", "2", "6", "10", "end" }));
    EXPECT_EQ(clicks, 0);
}

TEST_F(InputRouterTest, CancelEndsADragWithoutATap)
{
    router.Press({ SliderX(3), 440 });
    // Cancel closes the drag as a release does, so a listener that saw "start" also gets its
    // "end". No event puts the value back.
    router.Cancel();
    EXPECT_EQ(events, (std::vector<std::string> { "start", "3", "end" }));
    router.Release({ SliderX(3), 440 });
    EXPECT_EQ(events.size(), 3u) << "a release after the cancel does nothing";
}

TEST_F(InputRouterTest, PanelsDecideWhetherASliderTakesTheDrag)
{
    // The flags interactive and blocks go to the group's own panel, covered switches on the
    // element above it, and drags tells whether the inner slider should see a drag start.
    struct Case {
        const char* name;
        bool interactive;
        bool blocks;
        bool covered;
        bool drags;
    };
    const Case cases[] = {
        { "open", true, true, false, true },
        { "not interactive", false, true, false, false },
        { "not blocking (passes through)", true, false, false, false },
        { "covered by a blocking panel", true, true, true, false },
    };
    auto& group = tree.Create("Group");
    group.Rect().SetFrame({ 0, 300, 1080, 300 });
    // Offset by the group's y of 300, this slider lies exactly over the fixture's slider. The test
    // therefore looks for "inner start" alone, as the slider beneath reports to the same list.
    auto& inside = tree.Create("Group/Slider", &group);
    inside.Rect().SetFrame({ 100, 100, 500, 80 });
    inside.AddSlider().OnDragStart.Subscribe([this] { events.push_back("inner start"); });
    auto& cover = tree.Create("Cover");
    cover.Rect().SetFrame({ 0, 300, 1080, 300 });
    auto& coverPanel = cover.AddPanel();
    for (const auto& c : cases) {
        events.clear();
        group.AddPanel().SetInteractive(c.interactive);
        group.GetPanel()->SetBlocksInput(c.blocks);
        // The cover's panel blocks input in every case, so its active flag alone decides whether
        // it is in the way.
        cover.SetActive(c.covered);
        coverPanel.SetBlocksInput(true);
        router.Press({ 300, 440 });
        router.Release({ 300, 440 });
        bool dragged = std::find(events.begin(), events.end(), "inner start") != events.end();
        EXPECT_EQ(dragged, c.drags) << c.name;
    }
}

TEST_F(InputRouterTest, DragsAndTheWheelScrollTheViewUnderThePointer)
{
    auto& list = tree.Create("List");
    list.Rect().SetFrame({ 0, 1000, 1080, 400 });
    // Content 1200 high in a view of 400 leaves 800 units to scroll. Position 1 is the top and 0
    // the bottom.
    auto& content = tree.Create("List/Content", &list);
    content.Rect().SetFrame({ 0, 0, 1080, 1200 });
    auto& row = tree.Create("List/Content/Row", &content);
    row.Rect().SetFrame({ 0, 0, 1080, 200 });
    int rowClicks = 0;
    row.AddButton().OnClick.Subscribe([&] { ++rowClicks; });
    auto& scroll = list.AddScroll();
    scroll.SetContent(&content);

    // The pointer starts on the row's button and travels 200 units up in two moves. The whole
    // distance from the press counts, with nothing lost to the tap slop: 1 - 200/800 is 0.75.
    router.Press({ 500, 1150 });
    router.Move({ 500, 1100 });
    router.Move({ 500, 950 });
    router.Release({ 500, 950 });
    EXPECT_NEAR(scroll.VerticalNormalizedPosition(), 1 - 200.0f / 800, 1e-4f) << "200 units up over a range of 800";
    EXPECT_EQ(rowClicks, 0) << "a drag that scrolled is no tap";

    // One notch is worth 120 units here: the offset falls from 200 to 80, which makes the position
    // 0.9.
    router.Wheel({ 500, 1100 }, 1);
    EXPECT_NEAR(scroll.VerticalNormalizedPosition(), 1 - 80.0f / 800, 1e-4f) << "a notch up moves back towards the top";
    router.Wheel({ 500, 100 }, -3);
    EXPECT_NEAR(scroll.VerticalNormalizedPosition(), 1 - 80.0f / 800, 1e-4f) << "the wheel outside the view scrolls nothing";
}

TEST_F(InputRouterTest, TouchesAndKeysReachTheDevice)
{
    // This point hits neither the button nor the slider, so the touch is counted wherever it
    // lands.
    router.Press({ 10, 10 });
    EXPECT_EQ(device.TouchCount(), 1);
    router.SetTouchCount(2);
    EXPECT_EQ(device.TouchCount(), 2);
    // A release brings the count to zero even when two touches were set.
    router.Release({ 10, 10 });
    EXPECT_EQ(device.TouchCount(), 0);
    router.PressKey("space");
    EXPECT_TRUE(device.WasKeyPressed("space"));
    // A key press lasts until a frame has run, so code that polls for it must do so within that
    // frame.
    loop.RunFrame(FrameLoop::FRAME_SECONDS);
    EXPECT_FALSE(device.WasKeyPressed("space"));
}
TEST_F(InputRouterTest, SidewaysDragsOnAPagerAreaTurnItsPages)
{
    auto& area = tree.Create("Pager");
    area.Rect().SetFrame({ 0, 600, 1080, 800 });
    SwipePager pager(loop);
    pager.SetPageWidth(1080);
    for (int i = 0; i < 3; ++i) {
        auto& page = tree.Create("Pager/Page" + std::to_string(i), &area);
        page.Rect().SetFrame({ 0, 0, 1080, 800 });
        pager.AddPage(page.Rect());
    }
    int dragBegins = 0;
    pager.OnDragBegin.Subscribe([&] { ++dragBegins; });
    router.AttachPager(area, pager);

    // The pointer goes 200 units left and only 10 down in the first move, which makes the drag a
    // sideways one. Dragging left leads to the next page, from 0 to 1.
    router.Press({ 800, 1000 });
    router.Move({ 600, 1010 });
    router.Move({ 400, 1010 });
    router.Release({ 400, 1010 });
    loop.Advance(1);
    EXPECT_EQ(dragBegins, 1);
    EXPECT_EQ(pager.CurrentPage(), 1) << "400 units to the left pass the threshold";

    // This drag is as long as the one before, but goes 400 units down and 10 across, so only its
    // direction keeps the page where it is.
    router.Press({ 500, 700 });
    router.Move({ 510, 1100 });
    router.Release({ 510, 1100 });
    loop.Advance(1);
    EXPECT_EQ(dragBegins, 1) << "an upright drag is not a page turn";
    EXPECT_EQ(pager.CurrentPage(), 1);
}

}
}
