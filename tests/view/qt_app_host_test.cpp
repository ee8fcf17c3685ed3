#include "view/qt_app_host.h"

#include "platform/core/device.h"
#include "platform/core/frame_loop.h"
#include "view/qt_view.h"
#include "view/qt_view_impl.h"
#include "platform/core/ui_tree.h"
#include "tests/view/qt_test_application.h"

#include <QAccessible>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <thread>

namespace orvane {
namespace {

class QtAppHostTest : public ::testing::Test {
protected:
    // The view is attached in the body, when the application, tree and device all exist.
    QtAppHostTest()
        : device(loop)
    {
        view.Attach(tree, &device);
    }
    // Made first: the view needs the application.
    QGuiApplication& app = test::QtApplication();
    // The order matters: the device is built on the loop, and the view, declared last, is
    // destroyed before the tree and device it is attached to.
    FrameLoop loop;
    Device device;
    UiTree tree;
    QtView view;
};

TEST_F(QtAppHostTest, TicksAtTheTargetFrameRate)
{
    QtAppHost host(loop, device, view);
    // The interval is rounded to whole milliseconds: 1000 / 60 = 16.7 gives 17, and 1000 / 30 =
    // 33.3 gives 33. The same host follows the device's new rate.
    EXPECT_EQ(host.TickIntervalMilliseconds(), 17) << "60 frames a second until the app sets a rate";
    device.SetTargetFrameRate(30);
    EXPECT_EQ(host.TickIntervalMilliseconds(), 33);
}

TEST_F(QtAppHostTest, ATickRunsOneFrameAndDrawsOnlyWhatChanged)
{
    QtAppHost host(loop, device, view);
    auto& element = tree.Create("Fading");
    auto& panel = element.AddPanel();
    // Due within the first tick, so the alpha change and the sync it causes are both over before
    // the count is taken.
    loop.Delay(0.001, [&] { panel.SetAlpha(0.5f); });
    host.Tick();
    EXPECT_EQ(loop.FrameCount(), 1u);
    auto syncs = view.Statistics().syncs;
    host.Tick();
    EXPECT_EQ(loop.FrameCount(), 2u);
    EXPECT_EQ(view.Statistics().syncs, syncs) << "an idle frame does not touch the items";
    EXPECT_EQ(panel.Alpha(), 0.5f);
}

}
}

namespace orvane {
namespace {

class QtAppHostSleepTest : public QtAppHostTest { };

// At an idle screen the host stops its frame timer (no wakeups), and work posted from another
// thread, or a timer coming due, brings the frames back.
TEST_F(QtAppHostSleepTest, NothingMovingStopsTheFramesAndPostedWorkWakesThem)
{
    QtAppHost host(loop, device, view);
    // Sleeping is judged after a tick, so one tick has to follow Start before the host can be
    // found asleep.
    host.Start();
    host.Tick();
    EXPECT_TRUE(host.Sleeping()) << "no timer, tween, routine or work: nothing to draw";

    bool ran = false;
    // The join makes sure the post has happened before the events are processed. Handling them
    // wakes the host, and the next tick runs the work and goes back to sleep.
    std::thread([&] { loop.Queue().Post([&] { ran = true; }); }).join();
    QCoreApplication::processEvents();
    EXPECT_FALSE(host.Sleeping());
    host.Tick();
    EXPECT_TRUE(ran);
    EXPECT_TRUE(host.Sleeping());

    bool busy = true;
    // The predicate is asked again at later ticks and reads busy by reference. The host is asleep
    // at this point, so the test wakes it by hand.
    loop.WantFramesWhile([&] { return busy; });
    host.Wake();
    host.Tick();
    EXPECT_FALSE(host.Sleeping()) << "a busy part keeps the frames coming";
    busy = false;
    host.Tick();
    EXPECT_TRUE(host.Sleeping());
}

// A screen reader's press arrives over the accessibility bus, not as a window event: it wakes the
// frames too, so what the press started (a fade, a screen change) runs.
TEST_F(QtAppHostSleepTest, AScreenReadersPressWakesTheFrames)
{
    // Made before the first tick, which gives the button the item that is looked up below.
    auto& button = tree.Create("Button").AddButton();
    button.Owner().Rect().SetFrame({ 100, 100, 400, 160 });
    int clicks = 0;
    button.OnClick.Subscribe([&] { ++clicks; });
    QtAppHost host(loop, device, view);
    host.Start();
    host.Tick();
    ASSERT_TRUE(host.Sleeping());

    QAccessibleInterface* press = nullptr;
    // The accessible button is a child of the element's item, not the item itself, so the children
    // are searched by role.
    for (auto* child : view.Internals().mirror->ItemFor(button.Owner())->childItems())
        if (auto* iface = QAccessible::queryAccessibleInterface(child); iface && iface->role() == QAccessible::Button)
            press = iface;
    ASSERT_NE(press, nullptr);
    press->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // The press reaches the handler at once, with no tick in between; the wake is for what follows
    // from it.
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(host.Sleeping());
}

// The frame after a wake comes at the next frame slot, not a whole frame timer's interval after the
// input: at once when the last frame began a frame or more ago.
TEST(QtAppHostFirstFrame, ComesAtTheNextFrameSlot)
{
    struct Case {
        qint64 sinceLastFrame;
        int expected;
    };
    for (auto [since, expected] : { Case { 0, 17 }, Case { 5, 12 }, Case { 16, 1 }, Case { 17, 0 }, Case { 500, 0 }, Case { -3, 17 } })
        EXPECT_EQ(QtAppHost::FirstFrameDelay(since, 17), expected) << since << " ms after the last frame";
}

// The frame timer keeps the display's rate, 60 a second, not the 58.8 of a 17 ms timer: each tick
// waits for the next slot of the rhythm, whenever within its frame the tick itself ran.
TEST(QtAppHostRhythm, TicksKeepTheDisplaysRateAndStartAgainAfterALateOne)
{
    constexpr qint64 MS = 1'000'000;
    constexpr qint64 PERIOD = 1'000'000'000 / 60;
    qint64 slot = 0;
    qint64 now = 0;
    // Sixty ticks, each run as its timer fires (up to a millisecond early, as whole milliseconds do)
    // or up to 3 ms late: sixty frames take a second, to within a frame.
    for (int tick = 0; tick < 60; ++tick) {
        now += (tick % 4) * MS;
        int wait = QtAppHost::NextTickDelay(now, slot, PERIOD);
        EXPECT_GE(wait, 0);
        EXPECT_LE(wait, 17);
        now += wait * MS;
    }
    EXPECT_NEAR(static_cast<double>(now), 1e9, 17e6);

    // A tick a whole frame late does not bring a burst of catch-up frames: the rhythm starts again.
    slot = 100 * MS;
    EXPECT_EQ(QtAppHost::NextTickDelay(200 * MS, slot, PERIOD), 16);
    EXPECT_EQ(slot, 200 * MS + PERIOD);
}

TEST_F(QtAppHostSleepTest, AWakeRunsOneFrameAndTheFrameTimerRunsOn)
{
    QtAppHost host(loop, device, view);
    host.Start();
    host.Tick();
    ASSERT_TRUE(host.Sleeping());
    auto frames = loop.FrameCount();
    bool busy = true;
    loop.WantFramesWhile([&] { return busy; });
    host.Wake();
    // The frame comes from the host's timers, on real time: wait for it, with a bound.
    QElapsedTimer waited;
    waited.start();
    while (loop.FrameCount() < frames + 2 && waited.elapsed() < 10'000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_GE(loop.FrameCount(), frames + 2) << "the wake's frame, then the frame timer's";
    busy = false;
    while (!host.Sleeping() && waited.elapsed() < 10'000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_TRUE(host.Sleeping());
    frames = loop.FrameCount();
    QCoreApplication::processEvents();
    EXPECT_EQ(loop.FrameCount(), frames) << "no frame left pending after the sleep";
}

// The window's first picture comes from the view's first sync, before any tick: what has been posted
// by then (the content's first answers) is taken up by a frame at once, not a timer's interval later.
TEST_F(QtAppHostSleepTest, AFrameNowTakesUpPostedWorkAtOnceAndEndsASleep)
{
    QtAppHost host(loop, device, view);
    host.Start();
    bool ran = false;
    loop.Queue().Post([&] { ran = true; });
    host.FrameNow();
    EXPECT_TRUE(ran);
    EXPECT_EQ(loop.FrameCount(), 1u);
    EXPECT_TRUE(host.Sleeping()) << "nothing moves after it";

    bool busy = true;
    loop.WantFramesWhile([&] { return busy; });
    host.FrameNow();
    EXPECT_EQ(loop.FrameCount(), 2u);
    EXPECT_FALSE(host.Sleeping()) << "the sleep ends, and the frame timer runs on from this frame";
    busy = false;
}

TEST_F(QtAppHostSleepTest, ATimerFarAheadSleepsAndOneWithinTwoFramesDoesNot)
{
    QtAppHost host(loop, device, view);
    host.Start();
    // Two frames at 60 a second last about 0.033 s, so 0.02 s is too near to stop for and 5 s is
    // not. The near timer is cancelled first, or it would keep the host awake.
    auto near = loop.Delay(0.02, [] { });
    host.Tick();
    EXPECT_FALSE(host.Sleeping());
    loop.Cancel(near);
    loop.Delay(5.0, [] { });
    host.Tick();
    EXPECT_TRUE(host.Sleeping());
}

}
}
