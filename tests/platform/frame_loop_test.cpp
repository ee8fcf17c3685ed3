/*
 * Drives the frame loop on its virtual clock, with no real waiting: a test sets up subscribers,
 * timers or routines, then Advance runs the frames that fire them. Work finished on another thread
 * reaches a routine through the loop's queue, so routines resume during Advance.
 */
#include "platform/frame_loop.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace orvane {
namespace {

TEST(FrameLoop, AdvanceRunsWholeFramesOfASixtiethAndAShorterRest)
{
    FrameLoop loop;
    std::vector<double> frames;
    loop.OnFrame.Subscribe([&](double dt) { frames.push_back(dt); });
    // At 60 frames a second, 0.06 s is three whole frames (0.05 s) and a rest of 0.01 s, hence
    // four calls.
    loop.Advance(0.06);
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_NEAR(frames.back(), 0.06 - 3.0 / 60, 1e-9);
    EXPECT_NEAR(loop.Time(), 0.06, 1e-9);
}

TEST(FrameLoop, DelayedCallsAndRepeatingTimersFireOnTheVirtualClock)
{
    FrameLoop loop;
    std::vector<std::string> fired;
    loop.Delay(0.5, [&] { fired.push_back("delay@" + std::to_string(loop.FrameCount())); });
    auto repeat = loop.Repeat(0, 1.0, [&] { fired.push_back("tick@" + std::to_string(loop.FrameCount())); });
    loop.Advance(2.0);
    // Delay 0.5 falls on frame 30. The repeat is first due at 0 and so fires on frame 1; later
    // ticks count from the due time, giving 60 and not 61.
    EXPECT_EQ(fired, (std::vector<std::string> { "tick@1", "delay@30", "tick@60", "tick@120" }));
    loop.Cancel(repeat);
    loop.Advance(2.0);
    EXPECT_EQ(fired.size(), 4u);
}

TEST(FrameLoop, RoutinesResumeOnLaterFrames)
{
    FrameLoop loop;
    std::vector<std::string> steps;
    auto routine = [&]() -> Routine {
        steps.push_back("start@" + std::to_string(loop.FrameCount()));
        co_await loop.NextFrame();
        steps.push_back("next@" + std::to_string(loop.FrameCount()));
        co_await loop.WaitSeconds(0.5);
        steps.push_back("waited@" + std::to_string(loop.FrameCount()));
    };
    loop.Start(routine());
    EXPECT_EQ(loop.RunningRoutines(), 1u);
    loop.Advance(1);
    // Start runs the body up to its first co_await, at frame 0. The half second counts from frame
    // 1, so 1 + 30 = 31.
    EXPECT_EQ(steps, (std::vector<std::string> { "start@0", "next@1", "waited@31" }));
    EXPECT_EQ(loop.RunningRoutines(), 0u);
}

TEST(FrameLoop, ARoutineAwaitsOutsideWorkHandedToTheMainThread)
{
    FrameLoop loop;
    std::string result;
    auto pending = std::make_shared<Pending<std::string>>();
    auto routine = [&]() -> Routine {
        // The copy lives in the coroutine's frame and keeps the awaited object alive while
        // suspended.
        auto keep = pending;
        result = co_await *keep;
    };
    loop.Start(routine());
    auto ticket = loop.Queue().StartWork();
    std::thread worker([pending, ticket = std::move(ticket)]() mutable {
        ticket.Complete([pending] { pending->Set("body"); });
    });
    // One frame is enough however slow the worker is, because the loop waits for the open ticket.
    loop.Advance(FrameLoop::FRAME_SECONDS);
    worker.join();
    EXPECT_EQ(result, "body");
}

TEST(FrameLoop, ASuspendedRoutineIsDestroyedWithTheLoopAndALateResultIsIgnored)
{
    auto pending = std::make_shared<Pending<int>>();
    bool resumed = false;
    {
        FrameLoop loop;
        auto routine = [&]() -> Routine {
            auto keep = pending;
            co_await *keep;
            resumed = true;
        };
        loop.Start(routine());
    }
    pending->Set(1);
    EXPECT_FALSE(resumed);
}

}
}
