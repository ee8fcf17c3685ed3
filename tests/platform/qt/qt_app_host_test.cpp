/*
 * Checks that the host takes its tick interval from the device's frame rate, and that a tick runs
 * one loop frame without syncing an unchanged view. The tests call Tick by hand.
 */
#include "platform/qt/qt_app_host.h"

#include "platform/device.h"
#include "platform/frame_loop.h"
#include "platform/qt/qt_view.h"
#include "platform/ui_tree.h"
#include "tests/platform/qt/qt_test_application.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

namespace orvane {
namespace {

class QtAppHostTest : public ::testing::Test {
protected:
    QtAppHostTest()
        : device(loop)
    {
        view.Attach(tree, &device);
    }
    // Made first: the view needs the application.
    QGuiApplication& app = test::QtApplication();
    FrameLoop loop;
    Device device;
    UiTree tree;
    QtView view;
};

TEST_F(QtAppHostTest, TicksAtTheTargetFrameRate)
{
    QtAppHost host(loop, device, view);
    // 1000/60 is 16.67 and 1000/30 is 33.3, so the interval is rounded to the nearest millisecond.
    EXPECT_EQ(host.TickIntervalMilliseconds(), 17) << "60 frames a second until the app sets a rate";
    device.SetTargetFrameRate(30);
    EXPECT_EQ(host.TickIntervalMilliseconds(), 33);
}

TEST_F(QtAppHostTest, ATickRunsOneFrameAndDrawsOnlyWhatChanged)
{
    QtAppHost host(loop, device, view);
    auto& element = tree.Create("Fading");
    auto& panel = element.AddPanel();
    // The delay is shorter than a frame, so the change falls in the first tick. The sync count is
    // read after that tick.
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
