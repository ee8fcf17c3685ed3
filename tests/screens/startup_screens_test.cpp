/*
 * Checks the load screen and the no-connection screen on the fixture's virtual clock: when they
 * fade, when they block touches, and which of them gets a tap when both are up. Times are often
 * tested just before and just after a fade's end.
 */
#include "tests/support/app_fixture.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

class StartupScreensTest : public ::testing::Test, protected AppFixture {
protected:
    void SetUp() override
    {
        loadScreen->Init();
        noConnection->Init();
    }
    Panel& load() { return loadScreen->Canvas(); }
    Panel& alert() { return noConnection->Canvas(); }
};

TEST_F(StartupScreensTest, LoadScreenBlocksTouchesOnlyOnceFadedIn)
{
    loadScreen->Show();
    EXPECT_TRUE(log.Contains("Load screen sbhow"));
    // 0.19 s and 0.21 s lie on either side of the 0.2 s fade in.
    loop.Advance(0.19);
    EXPECT_FALSE(load().BlocksInput());
    loop.Advance(0.02);
    EXPECT_TRUE(load().BlocksInput());
    EXPECT_TRUE(load().Interactive());
}

TEST_F(StartupScreensTest, SpinnerIsHalfwayThroughItsSecondTurnAfterOneAndAHalfSeconds)
{
    float start = loadScreen->Rotator().Rotation();
    loadScreen->Show();
    loop.Advance(1.5);
    // A turn covers 359 degrees in one second and then starts again, so half a turn is 179.5; the
    // tolerance is tight enough to rule out 180.
    EXPECT_NEAR(loadScreen->Rotator().Rotation(), start + 179.5f, 1e-2);
}

TEST_F(StartupScreensTest, HidingTheLoadScreenStopsTheSpinner)
{
    loadScreen->Show();
    loop.Advance(1);
    loadScreen->Hide();
    loop.Advance(0.2);
    // Hiding must end the rotation as well, or it would keep running unseen.
    EXPECT_EQ(tweener.RunningCount(&loadScreen->Rotator()), 0u);
    EXPECT_FALSE(load().Owner().ActiveSelf());
    EXPECT_FALSE(load().BlocksInput());
}

TEST_F(StartupScreensTest, GotItDismissesTheNoConnectionScreenAlsoWhenShownTwice)
{
    noConnection->Show();
    loop.Advance(0.5);
    noConnection->Show();
    loop.Advance(0.2);
    EXPECT_FLOAT_EQ(alert().Alpha(), 1);
    ASSERT_TRUE(ui.Tap(noConnection->GotItButton().Owner()).Accepted());
    // 0.39 s and then 0.41 s after the tap, around the end of the 0.4 s fade out.
    loop.Advance(0.39);
    EXPECT_TRUE(alert().Owner().ActiveSelf());
    loop.Advance(0.02);
    EXPECT_FALSE(alert().Owner().ActiveSelf());
    EXPECT_FLOAT_EQ(alert().Alpha(), 0);
}

TEST_F(StartupScreensTest, TheNoConnectionButtonIsReachableAboveABlockingLoadScreen)
{
    // The load screen is created first, so the no-connection screen draws above it.
    loadScreen->Show();
    // Past the 0.2 s fade in, so the load screen already blocks input.
    loop.Advance(0.3);
    noConnection->Show();
    loop.Advance(0.5);
    EXPECT_EQ(ui.Tap(noConnection->GotItButton().Owner()).outcome, TapResult::Outcome::Clicked);
}

}
}
