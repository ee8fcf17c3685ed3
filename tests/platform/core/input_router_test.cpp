/*
 * Drives an input router with presses, moves, wheel steps and keys at fixed points of a small
 * element tree, and checks what reaches buttons, sliders, scroll views, pagers and the device. A
 * fixture builds one button and one slider whose callbacks fill a click counter and an event log;
 * the tests add further elements where they need them. The router works out the target from the
 * element frames and the panels, so the coordinates in a test matter as much as the calls. Pagers
 * and the device's per-frame state also need the frame loop to run before their results can be
 * read.
 */
#include "platform/core/input_router.h"

#include "platform/core/device.h"
#include "platform/core/frame_loop.h"
#include "platform/core/pager.h"
#include "platform/core/ui_tree.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace orvane {
namespace {

// The scene shared by the tests: a button over x 100 to 400 and y 100 to 200, and a slider over x
// 100 to 600 and y 400 to 480. Points such as (200, 150) and (300, 440) are chosen to hit one or
// the other, so moving either frame changes what many tests press.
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
        // Rounds to the nearest whole number, which works for values from 0 up: 5.5 is logged as
        // "6". A test that needs the exact value has to read it from the slider.
        facade.OnValueChanged.Subscribe([this](float value) { events.push_back(std::to_string(static_cast<int>(value + 0.5f))); });
    }

    // The x of the slider's point for a value 0..10.
    float SliderX(float value)
    {
        auto rect = slider->Rect().WorldRect();
        // The handle's centre travels from one radius inside the left edge to one radius inside
        // the right edge, so the radius comes off both ends. Value 5 lands at x 350, the middle,
        // whatever the radius is.
        float radius = SliderGeometry::HandleRadius(rect);
        return rect.x + radius + (rect.width - 2 * radius) * value / 10;
    }

    // A pager of three full-width pages on an area below the slider, attached to the router.
    SwipePager& AttachThreePages()
    {
        auto& area = tree.Create("Pager");
        area.Rect().SetFrame({ 0, 600, 1080, 800 });
        // Call this at most once in a test: a second call would destroy the pager that the router
        // has already been given by reference.
        attachedPager = std::make_unique<SwipePager>(loop);
        attachedPager->SetPageWidth(1080);
        for (int i = 0; i < 3; ++i) {
            auto& page = tree.Create("Pager/Page" + std::to_string(i), &area);
            page.Rect().SetFrame({ 0, 0, 1080, 800 });
            attachedPager->AddPage(page.Rect());
        }
        router.AttachPager(area, *attachedPager);
        return *attachedPager;
    }

    // Members are built in the order they are declared. The device takes the loop, and the router
    // takes the tree and the device, so those must stay above what uses them.
    FrameLoop loop;
    Device device;
    UiTree tree;
    InputRouter router;
    std::unique_ptr<SwipePager> attachedPager;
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
    // The button reaches to x 400, so with a slop below 199 the second release is still over it,
    // and the distance moved is what rules out the click.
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
    // The press alone both starts the drag and sets the value under the pointer, which is why
    // "start" and "2" come before the first move. The release at the last point adds no further
    // value.
    router.Press({ SliderX(2), 440 });
    router.Move({ SliderX(6), 440 });
    router.Move({ 5000, 440 });
    router.Release({ 5000, 440 });
    EXPECT_EQ(events, (std::vector<std::string> { "start", "2", "6", "10", "end" }));
    EXPECT_EQ(clicks, 0);
}

TEST_F(InputRouterTest, CancelEndsADragWithoutATap)
{
    router.Press({ SliderX(3), 440 });
    router.Cancel();
    EXPECT_EQ(events, (std::vector<std::string> { "start", "3", "end" }));
    router.Release({ SliderX(3), 440 });
    EXPECT_EQ(events.size(), 3u) << "a release after the cancel does nothing";
}

TEST_F(InputRouterTest, PanelsDecideWhetherASliderTakesTheDrag)
{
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
    // The frame is relative to the group, so in the world this slider covers the fixture's slider
    // exactly. The point (300, 440) lies on both.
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
        cover.SetActive(c.covered);
        coverPanel.SetBlocksInput(true);
        router.Press({ 300, 440 });
        router.Release({ 300, 440 });
        // Looks for the inner slider's own event because a press that the group does not take may
        // land on the fixture's slider below, which logs a plain "start".
        bool dragged = std::find(events.begin(), events.end(), "inner start") != events.end();
        EXPECT_EQ(dragged, c.drags) << c.name;
    }
}

TEST_F(InputRouterTest, DragsAndTheWheelScrollTheViewUnderThePointer)
{
    auto& list = tree.Create("List");
    list.Rect().SetFrame({ 0, 1000, 1080, 400 });
    auto& content = tree.Create("List/Content", &list);
    content.Rect().SetFrame({ 0, 0, 1080, 1200 });
    auto& row = tree.Create("List/Content/Row", &content);
    row.Rect().SetFrame({ 0, 0, 1080, 200 });
    int rowClicks = 0;
    row.AddButton().OnClick.Subscribe([&] { ++rowClicks; });
    auto& scroll = list.AddScroll();
    scroll.SetContent(&content);

    // The row spans y 1000 to 1200, so the press lands on its button. The last move, to y 950, is
    // above the list, and the view still follows the drag that began inside it.
    router.Press({ 500, 1150 });
    router.Move({ 500, 1100 });
    router.Move({ 500, 950 });
    router.Release({ 500, 950 });
    EXPECT_NEAR(scroll.VerticalNormalizedPosition(), 1 - 200.0f / 800, 1e-4f) << "200 units up over a range of 800";
    EXPECT_EQ(rowClicks, 0) << "a drag that scrolled is no tap";

    router.Wheel({ 500, 1100 }, 1);
    // One notch is worth 120 units here: the offset goes from 200 back to 80.
    EXPECT_NEAR(scroll.VerticalNormalizedPosition(), 1 - 80.0f / 800, 1e-4f) << "a notch up moves back towards the top";
    router.Wheel({ 500, 100 }, -3);
    EXPECT_NEAR(scroll.VerticalNormalizedPosition(), 1 - 80.0f / 800, 1e-4f) << "the wheel outside the view scrolls nothing";
}

TEST_F(InputRouterTest, TouchesAndKeysReachTheDevice)
{
    router.Press({ 10, 10 });
    EXPECT_EQ(device.TouchCount(), 1);
    router.SetTouchCount(2);
    EXPECT_EQ(device.TouchCount(), 2);
    // A frame runs while the finger is down, so the touch has already been seen by a frame when
    // the release comes; the next frame then reports none.
    loop.RunFrame(FrameLoop::FRAME_SECONDS);
    router.Release({ 10, 10 });
    loop.RunFrame(FrameLoop::FRAME_SECONDS);
    EXPECT_EQ(device.TouchCount(), 0);
    router.PressKey("space");
    EXPECT_TRUE(device.WasKeyPressed("space"));
    loop.RunFrame(FrameLoop::FRAME_SECONDS);
    EXPECT_FALSE(device.WasKeyPressed("space"));
}

TEST_F(InputRouterTest, AClickWithinOneFrameCountsAsATouchForThatFrame)
{
    std::vector<int> seen;
    // Reads the count from inside the frame, since a press and release between two frames would
    // otherwise leave no trace there. The touch is held for one frame and is gone in the second.
    loop.OnFrame.Subscribe([&](double) { seen.push_back(device.TouchCount()); });
    router.Press({ 10, 10 });
    router.Release({ 10, 10 });
    loop.RunFrame(FrameLoop::FRAME_SECONDS);
    loop.RunFrame(FrameLoop::FRAME_SECONDS);
    EXPECT_EQ(seen, (std::vector<int> { 1, 0 }));
}

TEST_F(InputRouterTest, AHeldButtonShowsPressedUntilReleaseCancelOrADrag)
{
    auto& facade = *button->GetButton();
    // One unit past the slop, measured from the press at x 200.
    constexpr float FAR = 200 + InputRouter::TAP_SLOP + 1;
    struct Case {
        const char* name;
        std::function<void()> end;
        int clicks;
    };
    const Case cases[] = {
        { "release", [this] { router.Release({ 200, 150 }); }, 1 },
        { "cancel", [this] { router.Cancel(); }, 0 },
        { "moved past the slop", [this] { router.Move({ FAR, 150 }); }, 0 },
    };
    for (const auto& c : cases) {
        clicks = 0;
        router.Press({ 200, 150 });
        router.Move({ 205, 152 });
        EXPECT_EQ(facade.Pointer(), PointerState::Pressed) << c.name;
        // Taken after the press, so the increase checked below has to come from the end of the
        // pressed look and not from its start.
        auto revision = tree.Revision();
        c.end();
        EXPECT_EQ(facade.Pointer(), PointerState::Rest) << c.name;
        EXPECT_GT(tree.Revision(), revision) << c.name << ": the view is told to redraw";
        // For the first two cases the press is already over, and this extra release must not add a
        // click. For the third it is the real release, which must not count as a tap after the
        // long move.
        router.Release({ FAR, 150 });
        EXPECT_EQ(clicks, c.clicks) << c.name;
    }
    router.Press({ 300, 440 });
    EXPECT_EQ(facade.Pointer(), PointerState::Rest) << "a press elsewhere leaves the button alone";
    router.Cancel();
}

TEST_F(InputRouterTest, TheMouseOverAButtonShowsHoverUnderThePress)
{
    auto& facade = *button->GetButton();
    router.Hover({ 200, 150 });
    EXPECT_EQ(facade.Pointer(), PointerState::Hovered);
    router.Press({ 200, 150 });
    EXPECT_EQ(facade.Pointer(), PointerState::Pressed);
    router.Release({ 200, 150 });
    EXPECT_EQ(facade.Pointer(), PointerState::Hovered) << "still under the mouse";
    router.Hover({ 900, 900 });
    EXPECT_EQ(facade.Pointer(), PointerState::Rest);
    // A press dragged off the button and let go elsewhere leaves it at rest, not hovered.
    router.Hover({ 200, 150 });
    router.Press({ 200, 150 });
    router.Move({ 600, 440 });
    // The last Hover call was over the button, so the resting look depends on the router taking
    // the release point as the mouse's new place.
    router.Release({ 900, 900 });
    EXPECT_EQ(facade.Pointer(), PointerState::Rest);
    router.Hover({ 200, 150 });
    router.Leave();
    EXPECT_EQ(facade.Pointer(), PointerState::Rest);
    facade.SetInteractable(false);
    router.Hover({ 200, 150 });
    EXPECT_EQ(facade.Pointer(), PointerState::Rest) << "a button that takes no taps does not light up";
}

TEST_F(InputRouterTest, TheSliderPointForAValueGivesThatValue)
{
    auto& facade = *slider->GetSlider();
    auto rect = slider->Rect().WorldRect();
    for (auto [min, max] : { std::pair { 0.0f, 1.0f }, std::pair { 0.0f, 10.0f }, std::pair { -3.0f, 7.5f } }) {
        facade.SetRange(min, max);
        for (int i = 0; i <= 100; ++i) {
            float value = min + (max - min) * static_cast<float>(i) / 100;
            // The allowed error grows with the range, so each range is held to the same relative
            // precision: for -3 to 7.5 it is about 0.00001.
            EXPECT_NEAR(SliderGeometry::ValueAt(facade, rect, SliderGeometry::PointFor(facade, rect, value)), value, (max - min) * 1e-6f) << min << ".." << max;
        }
        // Compared exactly, unlike the values above: the end of the track must give the maximum
        // itself, without a rounding error.
        EXPECT_EQ(SliderGeometry::ValueAt(facade, rect, SliderGeometry::PointFor(facade, rect, max + 5)), max) << "beyond the range: its end";
    }
}

TEST_F(InputRouterTest, SidewaysDragsOnAPagerAreaTurnItsPages)
{
    auto& pager = AttachThreePages();
    int dragBegins = 0;
    pager.OnDragBegin.Subscribe([&] { ++dragBegins; });

    // The pager area covers y 600 to 1400. The first move goes 200 sideways and 10 down, so it
    // reads as a page drag.
    router.Press({ 800, 1000 });
    router.Move({ 600, 1010 });
    router.Move({ 400, 1010 });
    router.Release({ 400, 1010 });
    // The pager was built on the loop, and a second of frames lets it settle before the page is
    // read.
    loop.Advance(1);
    EXPECT_EQ(dragBegins, 1);
    EXPECT_EQ(pager.CurrentPage(), 1) << "400 units to the left pass the threshold";

    router.Press({ 500, 700 });
    router.Move({ 510, 1100 });
    router.Release({ 510, 1100 });
    loop.Advance(1);
    EXPECT_EQ(dragBegins, 1) << "an upright drag is not a page turn";
    EXPECT_EQ(pager.CurrentPage(), 1);

    // No move is reported in between, so the release alone has to begin the drag, carry its 500
    // units and end it.
    router.Press({ 800, 1000 });
    router.Release({ 300, 1000 });
    loop.Advance(1);
    EXPECT_FALSE(pager.IsDragging()) << "a flick reported only by its press and release ends its drag";
    EXPECT_EQ(pager.CurrentPage(), 2);
}


TEST_F(InputRouterTest, TabReachesTheSliderAndTheArrowsAndTheWheelMoveIt)
{
    auto& facade = *slider->GetSlider();
    facade.SetValue(5);
    router.PressKey("tab");
    EXPECT_TRUE(button->GetButton()->Focused());
    router.PressKey("tab");
    EXPECT_TRUE(facade.Focused()) << "the slider follows the button in reading order";
    EXPECT_FALSE(button->GetButton()->Focused());
    // Drops whatever setting the value to 5 may have logged, so that the list holds just the key
    // presses.
    events.clear();
    router.PressKey("up");
    router.PressKey("right");
    router.PressKey("left");
    // An arrow moves the value by a twentieth of the range, 0.5 here: 5.5, 6 and 5.5 again, each
    // of which the fixture rounds to "6".
    EXPECT_EQ(events, (std::vector<std::string> { "6", "6", "6" }));
    EXPECT_NEAR(facade.Value(), 5.5f, 1e-4f);
    for (int i = 0; i < 20; ++i)
        router.PressKey("up");
    EXPECT_FLOAT_EQ(facade.Value(), 10) << "never past its end";
    router.PressKey("return");
    EXPECT_EQ(clicks, 0) << "Enter on a slider taps nothing";

    // A notch is worth the same 0.5 as an arrow key, and turning down lowers the value: 10 - 2 *
    // 0.5 = 9.
    router.Wheel({ 300, 440 }, -2);
    EXPECT_FLOAT_EQ(facade.Value(), 9);
    router.Hover({ 300, 440 });
    EXPECT_TRUE(router.OverControl());
    router.Hover({ 900, 1500 });
    EXPECT_FALSE(router.OverControl());
    router.Hover({ 200, 150 });
    EXPECT_TRUE(router.OverControl()) << "a button takes a tap";
}

TEST_F(InputRouterTest, LeftRightAndTheSidewaysWheelTurnThePagerOnScreen)
{
    auto& pager = AttachThreePages();
    // No frame runs between the three presses, so each has to count from the page already being
    // turned to, not from the one still on screen: 0, 1, 2, then no further.
    router.PressKey("right");
    router.PressKey("right");
    router.PressKey("right");
    loop.Advance(1);
    EXPECT_EQ(pager.CurrentPage(), 2) << "quick presses go page by page, and stop at the last";
    router.PressKey("left");
    loop.Advance(1);
    EXPECT_EQ(pager.CurrentPage(), 1);

    router.WheelSideways({ 500, 1000 }, -0.5f);
    router.WheelSideways({ 500, 1000 }, -0.5f);
    loop.Advance(1);
    EXPECT_EQ(pager.CurrentPage(), 2) << "a touchpad's small steps add up to one page";
    // A step of 1 would turn back to page 1 if it were taken, so staying on page 2 shows that it
    // was ignored. The left key below works the same way.
    router.WheelSideways({ 500, 100 }, 1);
    loop.Advance(1);
    EXPECT_EQ(pager.CurrentPage(), 2) << "outside the pager the wheel turns nothing";

    tree.Find("Pager")->SetActive(false);
    router.PressKey("left");
    loop.Advance(1);
    EXPECT_EQ(pager.CurrentPage(), 2) << "a pager not on screen is left alone";
}

TEST_F(InputRouterTest, PageKeysHomeAndEndScrollTheTextOnScreen)
{
    auto& list = tree.Create("List");
    list.Rect().SetFrame({ 0, 1000, 1080, 400 });
    auto& content = tree.Create("List/Content", &list);
    content.Rect().SetFrame({ 0, 0, 1080, 1200 });
    auto& scroll = list.AddScroll();
    scroll.SetContent(&content);
    // The pointer has not touched the list, so the keys have to find the scroll view by
    // themselves.
    router.PressKey("pagedown");
    EXPECT_NEAR(scroll.VerticalNormalizedPosition(), 1 - 300.0f / 800, 1e-4f) << "a page is the view less a line";
    router.PressKey("end");
    EXPECT_FLOAT_EQ(scroll.VerticalNormalizedPosition(), 0);
    router.PressKey("pageup");
    // From the end, at offset 800, a page of 300 goes back to 500, which leaves 1 - 500 / 800 =
    // 300 / 800.
    EXPECT_NEAR(scroll.VerticalNormalizedPosition(), 300.0f / 800, 1e-4f);
    router.PressKey("home");
    EXPECT_FLOAT_EQ(scroll.VerticalNormalizedPosition(), 1);
}

TEST_F(InputRouterTest, CtrlQAndCtrlWAskToCloseTheWindowAndTheLettersAloneDoNot)
{
    int requests = 0;
    router.OnCloseRequested.Subscribe([&] { ++requests; });
    for (const char* key : { "q", "w", "ctrl+a", "escape" })
        router.PressKey(key);
    EXPECT_EQ(requests, 0);
    router.PressKey("ctrl+q");
    router.PressKey("ctrl+w");
    EXPECT_EQ(requests, 2);
}

TEST_F(InputRouterTest, BackKeysCloseWhatIsOpenElseGoBack)
{
    auto& overlay = tree.Create("Overlay");
    overlay.Rect().SetFrame({ 0, 600, 1080, 600 });
    overlay.AddPanel();
    auto& close = tree.Create("Overlay/Close", &overlay);
    close.Rect().SetFrame({ 900, 20, 100, 100 });
    int closes = 0;
    close.AddButton().OnClick.Subscribe([&] { ++closes; });
    // The back button is drawn above the overlay, as the app's chrome is; what is open still
    // closes first.
    auto& back = tree.Create("Back");
    back.Rect().SetFrame({ 0, 0, 90, 90 });
    int backs = 0;
    back.AddButton().OnClick.Subscribe([&] { ++backs; });
    // Registered before the close button on purpose for this check: neither the order of
    // registration nor the drawing order may let "back" win while the overlay is open.
    router.AddBackButton(back);
    router.AddCloseButton(close);

    struct Case {
        const char* key;
        bool overlayShown;
        bool backShown;
        int backs;
        int closes;
    };
    // Hiding the overlay also puts the close button inside it out of reach, which is how the
    // second and fourth cases leave it unused.
    const Case cases[] = {
        { "escape", true, true, 0, 1 },
        { "backspace", false, true, 1, 0 },
        { "back", true, false, 0, 1 },
        { "escape", false, false, 0, 0 },
    };
    for (const auto& c : cases) {
        backs = closes = 0;
        overlay.SetActive(c.overlayShown);
        back.SetActive(c.backShown);
        router.PressKey(c.key);
        EXPECT_EQ(backs, c.backs) << c.key << " overlay " << c.overlayShown << " back " << c.backShown;
        EXPECT_EQ(closes, c.closes) << c.key << " overlay " << c.overlayShown << " back " << c.backShown;
    }
    overlay.SetActive(true);
    overlay.GetPanel()->SetInteractive(false);
    closes = backs = 0;
    router.PressKey("escape");
    EXPECT_EQ(closes, 0) << "a close button that a tap does not reach is passed over";
}

TEST_F(InputRouterTest, TabMovesAFocusOverTheReachableButtonsAndEnterTapsIt)
{
    auto make = [this](const std::string& path, Rect frame) -> Element& {
        auto& element = tree.Create(path);
        element.Rect().SetFrame(frame);
        // The path is captured by value because the handler runs long after this call has
        // returned.
        element.AddButton().OnClick.Subscribe([this, path] { events.push_back(path); });
        return element;
    };
    // Right and Low can be reached, and each of the other four cannot for a reason of its own:
    // inactive, outside the screen, under the cover panel, or fully transparent.
    make("Right", { 600, 100, 300, 100 });
    make("Low", { 100, 800, 300, 100 });
    make("Hidden", { 100, 1000, 300, 100 }).SetActive(false);
    make("Off screen", { 100, 2500, 300, 100 });
    make("Covered", { 100, 1300, 300, 100 });
    make("Faded", { 100, 1600, 300, 100 }).AddPanel().SetAlpha(0);
    auto& cover = tree.Create("Cover");
    cover.Rect().SetFrame({ 0, 1250, 1080, 200 });
    cover.AddPanel();

    std::vector<std::string> order;
    // Five steps forward pass the four reachable elements and wrap to the first; three steps back
    // wrap again and end on Right, which the key presses below rely on.
    for (const char* key : { "tab", "tab", "tab", "tab", "tab", "shift+tab", "shift+tab", "shift+tab" }) {
        router.PressKey(key);
        ASSERT_NE(router.Focused(), nullptr) << key;
        order.push_back(router.Focused()->Path());
    }
    // The slider (at y 400) is in the order too: the keyboard moves it.
    EXPECT_EQ(order, (std::vector<std::string> { "Button", "Right", "Slider", "Low", "Button", "Low", "Slider", "Right" }));
    int focused = 0;
    for (auto* element : tree.DrawOrder())
        focused += element->GetButton() && element->GetButton()->Focused();
    EXPECT_EQ(focused, 1) << "one ring at a time";

    router.PressKey("return");
    router.PressKey("space");
    EXPECT_EQ(events, (std::vector<std::string> { "Right", "Right" }));
    loop.RunFrame(FrameLoop::FRAME_SECONDS);
    EXPECT_EQ(device.TouchCount(), 0);

    // An empty spot: the frames above start at x 100 or lie elsewhere, so the press changes the
    // focus without a click.
    router.Press({ 10, 1800 });
    router.Release({ 10, 1800 });
    EXPECT_EQ(router.Focused(), nullptr) << "a pointer takes the ring away";
    EXPECT_FALSE(tree.Find("Right")->GetButton()->Focused());
    router.PressKey("return");
    EXPECT_EQ(events.size(), 2u) << "Enter without a focus taps nothing";
}

TEST_F(InputRouterTest, AScreenReadersPressesAndValuesTakeTheSamePath)
{
    EXPECT_TRUE(router.AccessiblePress(*button).Accepted());
    EXPECT_EQ(clicks, 1);
    button->SetActive(false);
    EXPECT_EQ(router.AccessiblePress(*button).reason, "inactive") << "a reader reaches only what a finger could";
    EXPECT_EQ(clicks, 1);

    router.AccessibleSetValue(*slider, 7);
    EXPECT_EQ(slider->GetSlider()->Value(), 7);
    // The value arrives through the slider's usual event, but without the start and end of a drag.
    EXPECT_EQ(events, std::vector<std::string> { "7" });
    router.AccessibleSetValue(*button, 3);
    EXPECT_EQ(events.size(), 1u) << "an element without a slider takes no value";
}
}
}
