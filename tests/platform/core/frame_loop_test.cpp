/*
 * Checks a frame loop that runs on a virtual clock, so no test has to sleep. Advance splits a span
 * of time into frames, RunFrame runs a single frame of a given length, and SkipIdleTime moves the
 * clock without a frame. Timers, coroutines and frame events log the frame count or time at which
 * they ran, and the tests compare those logs. The idle tests ask SecondsUntilWork how long a host
 * could sleep.
 */
#include "platform/core/frame_loop.h"
#include "tests/support/threads.h"

#include <gtest/gtest.h>

#include <cmath>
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
    loop.Advance(0.06);
    // 0.06 s is 3.6 frames of a sixtieth: three whole ones, then a fourth of 0.01 s.
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_NEAR(frames.back(), 0.06 - 3.0 / 60, 1e-9);
    EXPECT_NEAR(loop.Time(), 0.06, 1e-9);
}

TEST(FrameLoop, DelayedCallsAndRepeatingTimersFireOnTheVirtualClock)
{
    FrameLoop loop;
    std::vector<std::string> fired;
    loop.Delay(0.5, [&] { fired.push_back("delay@" + std::to_string(loop.FrameCount())); });
    // A first delay of 0 still waits for the next frame, hence tick@1; the later ticks are due at
    // 1 s and 2 s, frames 60 and 120.
    auto repeat = loop.Repeat(0, 1.0, [&] { fired.push_back("tick@" + std::to_string(loop.FrameCount())); });
    loop.Advance(2.0);
    EXPECT_EQ(fired, (std::vector<std::string> { "tick@1", "delay@30", "tick@60", "tick@120" }));
    loop.Cancel(repeat);
    loop.Advance(2.0);
    EXPECT_EQ(fired.size(), 4u);
}

TEST(FrameLoop, RoutinesResumeOnLaterFrames)
{
    FrameLoop loop;
    std::vector<std::string> steps;
    // The captures live in the closure and not in the coroutine, so the closure needs a name that
    // outlasts the routine's last step.
    auto routine = [&]() -> Routine {
        steps.push_back("start@" + std::to_string(loop.FrameCount()));
        co_await loop.NextFrame();
        steps.push_back("next@" + std::to_string(loop.FrameCount()));
        co_await loop.WaitSeconds(0.5);
        steps.push_back("waited@" + std::to_string(loop.FrameCount()));
    };
    // Start runs the body up to its first co_await, so "start" logs frame 0. The half second
    // counts from the frame that began the wait: 1 + 30 = 31.
    loop.Start(routine());
    EXPECT_EQ(loop.RunningRoutines(), 1u);
    loop.Advance(1);
    EXPECT_EQ(steps, (std::vector<std::string> { "start@0", "next@1", "waited@31" }));
    EXPECT_EQ(loop.RunningRoutines(), 0u);
}

TEST(FrameLoop, ARoutineAwaitsOutsideWorkHandedToTheMainThread)
{
    ORVANE_SKIP_WITHOUT_THREADS();
    FrameLoop loop;
    std::string result;
    auto pending = std::make_shared<Pending<std::string>>();
    auto routine = [&]() -> Routine {
        // This copy lives in the coroutine's own frame and keeps the awaited object alive while
        // the routine is suspended.
        auto keep = pending;
        result = co_await *keep;
    };
    loop.Start(routine());
    auto ticket = loop.Queue().StartWork();
    std::thread worker([pending, ticket = std::move(ticket)]() mutable {
        ticket.Complete([pending] { pending->Set("body"); });
    });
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

namespace orvane {
namespace {

// What a sleeping host asks the loop: when the next frame is needed.
TEST(FrameLoopIdle, TheNextWorkIsNowForPostedWorkRoutinesAndBusyPartsElseTheNextTimer)
{
    FrameLoop loop;
    EXPECT_TRUE(std::isinf(loop.SecondsUntilWork())) << "nothing at all";

    loop.Delay(3.0, [] { });
    loop.Delay(7.0, [] { });
    EXPECT_DOUBLE_EQ(loop.SecondsUntilWork(), 3.0);

    loop.Queue().Post([] { });
    EXPECT_EQ(loop.SecondsUntilWork(), 0.0) << "posted work runs on the next frame";
    loop.RunFrame(0.5);
    EXPECT_DOUBLE_EQ(loop.SecondsUntilWork(), 2.5);

    bool playing = true;
    auto want = loop.WantFramesWhile([&] { return playing; });
    EXPECT_EQ(loop.SecondsUntilWork(), 0.0);
    playing = false;
    EXPECT_DOUBLE_EQ(loop.SecondsUntilWork(), 2.5);
    // Set back to true so that the unchanged 2.5 can come only from the removed wish for frames,
    // not from its condition.
    playing = true;
    loop.StopWantingFrames(want);
    EXPECT_DOUBLE_EQ(loop.SecondsUntilWork(), 2.5);

    auto routine = [&]() -> Routine { co_await loop.NextFrame(); };
    loop.Start(routine());
    EXPECT_EQ(loop.SecondsUntilWork(), 0.0) << "a routine waits for the next frame";
}

// A host that slept through a timer's time fires it on the next frame, and that frame stays short,
// so a fade started by the input that woke the host starts from its beginning.
TEST(FrameLoopIdle, SleptTimeMovesTheClockWithoutAFrameAndDueTimersFireNext)
{
    FrameLoop loop;
    std::vector<double> fired;
    std::vector<double> frames;
    loop.OnFrame.Subscribe([&](double dt) { frames.push_back(dt); });
    loop.Repeat(10.0, 10.0, [&] { fired.push_back(loop.Time()); });
    loop.SkipIdleTime(10.0);
    EXPECT_TRUE(frames.empty());
    EXPECT_TRUE(fired.empty()) << "nothing runs until the next frame";
    loop.RunFrame(FrameLoop::FRAME_SECONDS);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_NEAR(fired[0], 10.0 + FrameLoop::FRAME_SECONDS, 1e-9);
    EXPECT_EQ(frames, std::vector<double> { FrameLoop::FRAME_SECONDS });
    // The repeat counts from its due time, not from when it ran: the next is due at 20 s, and the
    // clock stands at 10 s plus one frame.
    EXPECT_NEAR(loop.SecondsUntilWork(), 10.0 - FrameLoop::FRAME_SECONDS, 1e-9);
}

}
}
