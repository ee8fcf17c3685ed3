#include "platform/core/frame_loop.h"
#include "platform/core/tween.h"
#include "platform/core/ui.h"
#include "platform/core/ui_tree.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

class TweenTest : public ::testing::Test {
protected:
    TweenTest()
    {
        loop.OnFrame.Subscribe([this](double dt) { tweener.Update(dt); });
    }
    UiTree tree;
    Element& element = tree.Create("Test/Element");
    Panel& panel = element.AddPanel();
    FrameLoop loop;
    Tweener tweener;
};

TEST_F(TweenTest, EndlessSpinnerRestartsEachLoopFromItsStart)
{
    element.Rect().SetRotation(10);
    tweener.RotateBy(element.Rect(), 359, 1.0).SetLoops(-1);
    loop.Advance(1.5);
    EXPECT_NEAR(element.Rect().Rotation(), 10 + 179.5, 1e-3);
    loop.Advance(0.75);
    EXPECT_NEAR(element.Rect().Rotation(), 10 + 89.75, 1e-2);
    EXPECT_EQ(tweener.RunningCount(&element.Rect()), 1u);
}

TEST_F(TweenTest, OppositeFadesBothRunAndBothCompleteLaterCreatedWritingLast)
{
    panel.SetAlpha(0);
    std::vector<std::string> completions;
    tweener.Fade(panel, 1, 0.5).OnComplete([&] { completions.push_back("in"); });
    loop.Advance(0.25);
    tweener.Fade(panel, 0, 0.5).OnComplete([&] { completions.push_back("out"); });
    loop.Advance(0.25);
    EXPECT_EQ(completions, std::vector<std::string> { "in" });
    loop.Advance(0.25);
    EXPECT_EQ(completions, (std::vector<std::string> { "in", "out" }));
    EXPECT_FLOAT_EQ(panel.Alpha(), 0);
}

TEST_F(TweenTest, DelayCountsFromCreationAndStartValueIsReadWhenItEnds)
{
    panel.SetAlpha(1);
    tweener.Fade(panel, 0, 0.2).SetDelay(1.0);
    loop.Advance(0.5);
    panel.SetAlpha(0.5f);
    loop.Advance(0.5);
    EXPECT_FLOAT_EQ(panel.Alpha(), 0.5f);
    loop.Advance(0.1);
    EXPECT_NEAR(panel.Alpha(), 0.25f, 1e-4);
    loop.Advance(0.1);
    EXPECT_FLOAT_EQ(panel.Alpha(), 0);
}

TEST_F(TweenTest, EaseOutExpoFollowsItsCurveAndEndsExact)
{
    struct Case {
        float t;
        float expected;
    };
    for (auto c : { Case { 0, 0 }, Case { 0.1f, 0.5f }, Case { 0.5f, 1 - 1 / 32.0f }, Case { 1, 1 } })
        EXPECT_NEAR(Evaluate(Ease::OutExpo, c.t), c.expected, 1e-5) << c.t;
    float value = 0;
    tweener.To(&value, [&] { return value; }, [&](float v) { value = v; }, 7, 0.3).SetEase(Ease::OutExpo);
    loop.Advance(0.3);
    EXPECT_EQ(value, 7);
}

TEST_F(TweenTest, CompletionFiresOnTheFrameTheDurationIsReached)
{
    panel.SetAlpha(0);
    bool done = false;
    tweener.Fade(panel, 1, 0.1).OnComplete([&] { done = true; });
    loop.Advance(5 * FrameLoop::FRAME_SECONDS);
    EXPECT_FALSE(done);
    loop.Advance(FrameLoop::FRAME_SECONDS);
    EXPECT_TRUE(done);
}

TEST_F(TweenTest, CancelStopsEveryTweenOfTheTargetWithoutCompletion)
{
    bool completed = false;
    tweener.RotateBy(element.Rect(), 359, 1).SetLoops(-1);
    tweener.MoveTo(element.Rect(), { 5, 5 }, 1).OnComplete([&] { completed = true; });
    tweener.Fade(panel, 0, 1);
    loop.Advance(0.2);
    tweener.Cancel(&element.Rect());
    float angle = element.Rect().Rotation();
    loop.Advance(2);
    EXPECT_FALSE(completed);
    EXPECT_EQ(element.Rect().Rotation(), angle);
    EXPECT_EQ(tweener.RunningCount(&element.Rect()), 0u);
    EXPECT_FLOAT_EQ(panel.Alpha(), 0);
}

TEST_F(TweenTest, RepeatCountRunsThatManyLoopsThenCompletes)
{
    float value = 0;
    int completions = 0;
    tweener.By(&value, [&] { return value; }, [&](float v) { value = v; }, 10, 0.5).SetLoops(3).OnComplete([&] { ++completions; });
    loop.Advance(1.25);
    EXPECT_NEAR(value, 5, 1e-3);
    loop.Advance(0.5);
    EXPECT_EQ(completions, 1);
    EXPECT_FLOAT_EQ(value, 10);
}

}
}
