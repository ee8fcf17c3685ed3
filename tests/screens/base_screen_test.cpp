/*
 * Checks how a base screen sets its canvas flags and raises its events, and how the controller
 * switches from one screen to another. Each test builds its screens on elements of the test UI and
 * calls Init before anything else. Base Show and Hide finish within the call, so a whole switch
 * can be checked without running a frame.
 */
#include "screens/base_screen.h"
#include "screens/screen_controller.h"
#include "tests/support/app_fixture.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

// Exposes the protected completion so the base contract can be checked directly.
class OpenScreen final : public BaseScreen {
public:
    using BaseScreen::BaseScreen;
    using BaseScreen::_OnHidden;
};

class BaseScreenTest : public ::testing::Test, protected AppFixture {
protected:
    Element& element = ui.Create("HomeScreen");
    OpenScreen screen { services, element };
};

TEST_F(BaseScreenTest, InitLeavesTheScreenHiddenInactiveAndDeafToTouches)
{
    screen.Init(controller);
    EXPECT_FALSE(element.ActiveSelf());
    EXPECT_EQ(screen.Canvas()->Alpha(), 0);
    EXPECT_FALSE(screen.Canvas()->Interactive());
    EXPECT_FALSE(screen.Canvas()->BlocksInput());
}

TEST_F(BaseScreenTest, BaseShowAndHideRaiseTheirEventsBeforeReturning)
{
    screen.Init(controller);
    int shown = 0, hidden = 0;
    screen.OnShown.Subscribe([&] { ++shown; });
    screen.OnHidden.Subscribe([&] { ++hidden; });
    screen.Show();
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(screen.Canvas()->Interactive());
    EXPECT_TRUE(screen.Canvas()->BlocksInput());
    // The base Hide raises the event without going through _OnHidden: alpha drops to 0, but the
    // element stays active and the canvas interactive.
    screen.Hide();
    EXPECT_EQ(hidden, 1);
    EXPECT_TRUE(element.ActiveSelf());
    EXPECT_EQ(screen.Canvas()->Alpha(), 0);
    EXPECT_TRUE(screen.Canvas()->Interactive());
}

TEST_F(BaseScreenTest, OnHiddenIsRaisedAfterDeactivationAndClearedFlags)
{
    screen.Init(controller);
    screen.Show();
    bool sawInactive = false, sawFlagsCleared = false;
    screen.OnHidden.Subscribe([&] {
        sawInactive = !element.ActiveSelf();
        sawFlagsCleared = !screen.Canvas()->Interactive() && !screen.Canvas()->BlocksInput();
    });
    // The handler reads the state from inside the event, so raising OnHidden before the clean-up
    // would leave both flags false.
    screen._OnHidden();
    EXPECT_TRUE(sawInactive);
    EXPECT_TRUE(sawFlagsCleared);
}

class ScreenControllerTest : public ::testing::Test, protected AppFixture {
protected:
    OpenScreen first { services, ui.Create("AboutScreen") };
    // This path also ends in AboutScreen, so the lookup meets that name twice; `first` stands
    // before `twin` in the list given to SetScreens.
    OpenScreen twin { services, ui.Create("Other/AboutScreen") };
    OpenScreen home { services, ui.Create("HomeScreen") };
    ScreenController switcher;

    void SetUp() override
    {
        for (auto* screen : { &first, &twin, &home })
            screen->Init(controller);
        switcher.SetScreens({ &first, &twin, &home });
    }
};

TEST_F(ScreenControllerTest, FindsTheFirstScreenOfADuplicatedName)
{
    switcher.LoadScreen("AboutScreen");
    EXPECT_TRUE(first.Owner().ActiveSelf());
    EXPECT_FALSE(twin.Owner().ActiveSelf());
    EXPECT_EQ(switcher.CurrentScreen(), &first);
}

TEST_F(ScreenControllerTest, HidesTheCurrentScreenBeforeShowingTheNext)
{
    switcher.LoadScreen("AboutScreen");
    // Drops the first load's lines, so the list below holds the switch alone: the old screen's
    // hidden line comes before the new screen's name.
    log.Clear();
    switcher.LoadScreen("HomeScreen");
    EXPECT_EQ(log.Texts(), (std::vector<std::string> { "load screen", "hide current screen", "On screen hidden", "HomeScreen", "On screen shown" }));
    EXPECT_EQ(switcher.CurrentScreen(), &home);
}

TEST_F(ScreenControllerTest, AnUnknownNameWithoutACurrentScreenOnlyLogs)
{
    switcher.LoadScreen("Nowhere");
    EXPECT_EQ(log.Texts(), std::vector<std::string> { "load screen" });
    EXPECT_EQ(switcher.CurrentScreen(), nullptr);
}

}
}
