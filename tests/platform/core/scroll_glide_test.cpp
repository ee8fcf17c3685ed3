#include "platform/core/drag_velocity.h"
#include "platform/core/frame_loop.h"
#include "platform/core/input_router.h"
#include "platform/core/ui.h"
#include "platform/core/ui_tree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace orvane {
namespace {

TEST(DragVelocity, MeasuresTheLastMovesAndNothingAfterARest)
{
    struct Move {
        double time;
        float position;
    };
    struct Case {
        const char* what;
        std::vector<Move> moves;
        double release;
        float expected;
    };
    const Case cases[] = {
        { "steady moves", { { 0, 0 }, { 0.05, -100 }, { 0.1, -200 }, { 0.15, -300 } }, 0.15, -2000 },
        { "only the last window counts", { { 0, 0 }, { 0.1, -10 }, { 0.19, -20 }, { 0.25, -170 }, { 0.3, -320 } }, 0.3, -3000 },
        { "a wait before the moves is no slowness", { { 0, 0 }, { 1.0, 0 }, { 1.05, 150 } }, 1.05, 3000 },
        { "one quick move after a wait", { { 0, 0 }, { 1.0, 200 } }, 1.0, 200 },
        { "held still before the release", { { 0, 0 }, { 0.05, -100 }, { 0.1, -200 } }, 0.25, 0 },
        { "held still by moves that go nowhere", { { 0, 0 }, { 0.05, -100 }, { 0.1, -100 }, { 0.2, -100 }, { 0.3, -100 } }, 0.3, 0 },
        { "all within one moment", { { 0.5, 0 }, { 0.5, -300 } }, 0.5, 0 },
    };
    for (const auto& c : cases) {
        DragVelocity velocity;
        velocity.Start(c.moves.front().time, c.moves.front().position);
        for (std::size_t i = 1; i < c.moves.size(); ++i)
            velocity.Move(c.moves[i].time, c.moves[i].position);
        EXPECT_NEAR(velocity.At(c.release), c.expected, 1) << c.what;
    }
}

// A list of 3000 units in a view of 1000 (a range of 2000) with a row to tap, a router on the
// frame loop's virtual clock.
class ScrollGlideTest : public ::testing::Test {
protected:
    ScrollGlideTest()
    {
        list.Rect().SetFrame({ 0, 0, 1080, 1000 });
        content.Rect().SetFrame({ 0, 0, 1080, 3000 });
        row.Rect().SetFrame({ 0, 0, 1080, 3000 });
        row.AddButton().OnClick.Subscribe([this] { ++taps; });
        scroll.SetContent(&content);
        scroll.SetVerticalNormalizedPosition(0.5f);
    }

    // A finger drag of `dy` over `frames` frames of `frame` seconds, let go in its last frame.
    void Flick(float dy, int frames, double frame = FrameLoop::FRAME_SECONDS)
    {
        Vec2 at { 500, 500 };
        router.Press(at);
        for (int i = 1; i <= frames; ++i) {
            loop.RunFrame(frame);
            at.y = 500 + dy * static_cast<float>(i) / static_cast<float>(frames);
            router.Move(at);
        }
        router.Release(at);
    }
    // Frames of `frame` seconds until the glide stops (at most 10 s of them); how many ran.
    int RunUntilStill(double frame = FrameLoop::FRAME_SECONDS)
    {
        int frames = 0;
        while (router.Gliding() && frames * frame < 10) {
            loop.RunFrame(frame);
            ++frames;
        }
        return frames;
    }
    // Layout units the content moved towards its bottom since `from`.
    float MovedDown(float from) const { return (from - scroll.VerticalNormalizedPosition()) * 2000; }

    FrameLoop loop;
    UiTree tree;
    InputRouter router { tree, nullptr, &loop };
    Element& list = tree.Create("List");
    Element& content = tree.Create("List/Content", &list);
    Element& row = tree.Create("List/Content/Row", &content);
    ScrollView& scroll = list.AddScroll();
    int taps = 0;
};

TEST_F(ScrollGlideTest, AFlickCarriesOnSlowsDownAndStopsTheFrames)
{
    // 400 units up in 0.1 s from the top: 4000 units a second, with room to glide.
    scroll.SetVerticalNormalizedPosition(1);
    Flick(-400, 6);
    float released = scroll.VerticalNormalizedPosition();
    ASSERT_TRUE(router.Gliding());
    EXPECT_NEAR(scroll.GlideSpeed(), -4000, 50);
    EXPECT_EQ(loop.SecondsUntilWork(), 0) << "a glide asks for frames";

    std::vector<float> steps;
    float last = released;
    for (int i = 0; i < 10; ++i) {
        loop.RunFrame(FrameLoop::FRAME_SECONDS);
        steps.push_back(MovedDown(last));
        last = scroll.VerticalNormalizedPosition();
    }
    EXPECT_NEAR(steps.front(), 4000 * FrameLoop::FRAME_SECONDS, 5) << "the first frame goes on at the flick's speed";
    for (std::size_t i = 1; i < steps.size(); ++i)
        EXPECT_LT(steps[i], steps[i - 1]) << "each frame moves less than the one before";

    RunUntilStill();
    EXPECT_FALSE(router.Gliding());
    // The whole glide: speed x time constant, less the part below the stopping speed.
    float expected = 4000 * ScrollView::GLIDE_TIME_CONSTANT;
    EXPECT_NEAR(MovedDown(released), expected, ScrollView::MIN_GLIDE_SPEED * ScrollView::GLIDE_TIME_CONSTANT + 5);
    EXPECT_EQ(loop.SecondsUntilWork(), std::numeric_limits<double>::infinity()) << "a still list lets the host sleep";
    EXPECT_EQ(taps, 0);
}

TEST_F(ScrollGlideTest, AGlideCoversTheSameGroundAtAnyFrameRate)
{
    std::vector<float> distances;
    for (double frame : { 1.0 / 120, 1.0 / 60, 1.0 / 30 }) {
        scroll.SetVerticalNormalizedPosition(0.5f);
        Flick(-300, static_cast<int>(std::lround(0.1 / frame)), frame);
        float released = scroll.VerticalNormalizedPosition();
        RunUntilStill(frame);
        distances.push_back(MovedDown(released));
    }
    EXPECT_NEAR(distances[0], distances[1], 15);
    EXPECT_NEAR(distances[2], distances[1], 15);
}

TEST_F(ScrollGlideTest, NoGlideAfterARestASlowDragOrALiftAtRest)
{
    struct Case {
        const char* what;
        float dy;
        int frames;
        int heldFrames;
        ReleaseSpeed speed;
    };
    const Case cases[] = {
        { "held still for 0.2 s before the lift", -400, 6, 12, ReleaseSpeed::Measured },
        { "a slow drag", -40, 60, 0, ReleaseSpeed::Measured },
        { "a lift the device reports at rest", -400, 6, 0, ReleaseSpeed::AtRest },
    };
    for (const auto& c : cases) {
        scroll.SetVerticalNormalizedPosition(0.5f);
        Vec2 at { 500, 500 };
        router.Press(at);
        for (int i = 1; i <= c.frames; ++i) {
            loop.RunFrame(FrameLoop::FRAME_SECONDS);
            at.y = 500 + c.dy * static_cast<float>(i) / static_cast<float>(c.frames);
            router.Move(at);
        }
        for (int i = 0; i < c.heldFrames; ++i)
            loop.RunFrame(FrameLoop::FRAME_SECONDS);
        router.Release(at, c.speed);
        float released = scroll.VerticalNormalizedPosition();
        loop.RunFrame(FrameLoop::FRAME_SECONDS);
        EXPECT_FALSE(router.Gliding()) << c.what;
        EXPECT_EQ(scroll.VerticalNormalizedPosition(), released) << c.what;
    }
}

TEST_F(ScrollGlideTest, APressCatchesAGlideWithoutTappingAndTheNextTapTaps)
{
    Flick(-400, 6);
    loop.RunFrame(FrameLoop::FRAME_SECONDS);
    ASSERT_TRUE(router.Gliding());
    router.Press({ 500, 500 });
    router.Release({ 500, 500 });
    float caught = scroll.VerticalNormalizedPosition();
    loop.RunFrame(FrameLoop::FRAME_SECONDS);
    EXPECT_FALSE(router.Gliding());
    EXPECT_EQ(scroll.VerticalNormalizedPosition(), caught);
    EXPECT_EQ(taps, 0) << "the press that stops a glide is not a tap on what slid under it";
    router.Press({ 500, 500 });
    router.Release({ 500, 500 });
    EXPECT_EQ(taps, 1);
}

TEST_F(ScrollGlideTest, AGlideStopsAtTheEndWhenTheViewGoesOrIsSetOrTheWheelTurns)
{
    Flick(-1600, 6); // 16000 units a second: capped, and far past the bottom
    EXPECT_EQ(scroll.GlideSpeed(), -ScrollView::MAX_GLIDE_SPEED);
    RunUntilStill();
    EXPECT_EQ(scroll.VerticalNormalizedPosition(), 0);
    EXPECT_LT(loop.Time(), 2.0) << "the glide stopped at the bottom, not when it had slowed";

    scroll.SetVerticalNormalizedPosition(0.5f);
    Flick(-400, 6);
    list.SetActive(false);
    float hidden = scroll.VerticalNormalizedPosition();
    loop.RunFrame(FrameLoop::FRAME_SECONDS);
    EXPECT_FALSE(router.Gliding()) << "a view gone from the screen stops";
    EXPECT_EQ(scroll.VerticalNormalizedPosition(), hidden);
    list.SetActive(true);

    Flick(-400, 6);
    scroll.SetVerticalNormalizedPosition(1);
    loop.RunFrame(FrameLoop::FRAME_SECONDS);
    EXPECT_EQ(scroll.VerticalNormalizedPosition(), 1) << "a module set back to its top stays there";

    Flick(400, 6);
    router.Wheel({ 500, 500 }, -1);
    float wheeled = scroll.VerticalNormalizedPosition();
    loop.RunFrame(FrameLoop::FRAME_SECONDS);
    EXPECT_EQ(scroll.VerticalNormalizedPosition(), wheeled);
}

}
}
