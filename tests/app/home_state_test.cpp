/*
 * Exercises the real home state with its screen: the staggered fades, the buttons, the tilt and
 * the analytics reports. The fixture puts this state into the controller before Start, and the
 * content-loaded event then enters it. Concert and about remain the fixture's own states and serve
 * as targets to leave for. Time passes only when a test advances the loop, so fade times can be
 * checked against exact moments.
 */
#include "app/home_state.h"
#include "screens/home_screen.h"
#include "tests/support/app_fixture.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

class HomeTest : public ::testing::Test, protected AppFixture {
protected:
    HomeTest()
    {
        analyticsService.status = DependencyStatus::Available;
        screen.Rect().SetFrame({ 0, 0, 1080, 1920 });
        concertButton.Owner().Rect().SetFrame({ 100, 1300, 800, 150 });
        aboutButton.Owner().Rect().SetFrame({ 100, 1500, 800, 150 });
        controller.HomeState = &homeState;
    }
    // No time passes after the event, so a test's clock starts at zero with Show. The entry's own
    // reports and log lines are cleared.
    void EnterHome()
    {
        Start();
        contentController.OnContentLoaded.Raise();
        analyticsService.reports.clear();
        log.Clear();
    }
    Panel& Part(const char* path) { return *ui.Find(path)->GetPanel(); }

    Element& screen = ui.Create("HomeScreen/_Canvas");
    Element& title = ui.Create("HomeScreen/_OrvaneTitle", &screen);
    Element& earthImage = ui.Create("HomeScreen/_EarthImage", &screen);
    Element& earth = ui.Create("HomeState/_Earth", &earthImage);
    Button& concertButton = ui.Create("HomeState/ConcertButton", &screen).AddButton();
    Button& aboutButton = ui.Create("HomeState/AboutButton", &screen).AddButton();
    // Built after the elements and buttons it refers to, as members are initialised in declaration
    // order; this also adds the panels that Part reads.
    HomeScreen homeScreen { services, screen, TransitionElement(title.AddPanel()), TransitionElement(earthImage.AddPanel()),
        TransitionElement(concertButton.Owner().AddPanel()), TransitionElement(aboutButton.Owner().AddPanel()) };
    HomeState homeState { homeScreen, concertButton, aboutButton, earth.Rect() };
};

TEST_F(HomeTest, ShowBringsThePartsInOneAfterTheOther)
{
    EnterHome();
    struct Moment {
        double at;
        float title, earth, concert, about;
    };
    // Times after Show; each part fades over 1.2 s, from the panel's 0.1 s fade-in on.
    double now = 0;
    // The alphas are linear: at 1.3 s the earth lacks 0.2 of its 1.2 s, so it ran from 0.3 to 1.5
    // s. The concert button runs from 0.5 to 1.7 s and the about button from 0.6 to 1.8 s.
    for (auto m : { Moment { 0.1, 0, 0, 0, 0 }, Moment { 1.3, 1, 1 - 0.2f / 1.2f, 1 - 0.4f / 1.2f, 1 - 0.5f / 1.2f },
             Moment { 1.5, 1, 1, 1 - 0.2f / 1.2f, 1 - 0.3f / 1.2f }, Moment { 1.8, 1, 1, 1, 1 } }) {
        loop.Advance(m.at - now);
        now = m.at;
        EXPECT_NEAR(Part("HomeScreen/_OrvaneTitle").Alpha(), m.title, 1e-3) << m.at;
        EXPECT_NEAR(Part("HomeScreen/_EarthImage").Alpha(), m.earth, 1e-3) << m.at;
        EXPECT_NEAR(Part("HomeState/ConcertButton").Alpha(), m.concert, 1e-3) << m.at;
        EXPECT_NEAR(Part("HomeState/AboutButton").Alpha(), m.about, 1e-3) << m.at;
    }
}

TEST_F(HomeTest, ButtonsDoNotReactDuringTheFirstTenthOfASecond)
{
    EnterHome();
    loop.Advance(0.05);
    EXPECT_FALSE(ui.Tap(aboutButton.Owner()).Accepted());
    // Now 0.11 s after Show, just past the panel's 0.1 s fade-in, so the same tap is accepted.
    loop.Advance(0.06);
    EXPECT_TRUE(ui.Tap(aboutButton.Owner()).Accepted());
    EXPECT_EQ(analyticsService.reports, std::vector<std::string> { "click screen_request=about" });
    EXPECT_TRUE(log.Contains("ABout click"));
}

TEST_F(HomeTest, HideTakesOnePointTwoSecondsAndLeavesEveryPartAtZero)
{
    EnterHome();
    // Stops short of 1.8 s, so the buttons are still fading in when Hide is called and their fades
    // have to give way to it.
    loop.Advance(1.0);
    int hidden = 0;
    std::vector<float> alphasWhenHidden;
    // The alphas are taken inside the handler because they have to be zero at the moment OnHidden
    // is raised, not some time later.
    homeScreen.OnHidden.Subscribe([&] {
        ++hidden;
        for (auto* path : { "HomeScreen/_OrvaneTitle", "HomeScreen/_EarthImage", "HomeState/ConcertButton", "HomeState/AboutButton" })
            alphasWhenHidden.push_back(Part(path).Alpha());
    });
    homeScreen.Hide();
    loop.Advance(1.19);
    EXPECT_EQ(hidden, 0);
    loop.Advance(0.02);
    EXPECT_EQ(hidden, 1);
    EXPECT_FALSE(screen.ActiveSelf());
    EXPECT_EQ(alphasWhenHidden, std::vector<float>(4, 0.0f));
}

TEST_F(HomeTest, ClicksWhileHidingAreReportedButChangeNoState)
{
    EnterHome();
    loop.Advance(2);
    ASSERT_TRUE(ui.Tap(concertButton.Owner()).Accepted());
    // Home takes 1.2 s to hide, so at 0.5 s its buttons still accept taps, but the transition to
    // concert is already under way and the request for about is dropped.
    loop.Advance(0.5);
    ASSERT_TRUE(ui.Tap(aboutButton.Owner()).Accepted());
    EXPECT_EQ(analyticsService.reports, (std::vector<std::string> { "click screen_request=concert_experience", "click screen_request=about" }));
    loop.Advance(1);
    EXPECT_EQ(controller.CurrentState(), &concert);
}

TEST_F(HomeTest, TiltIsFollowedOnlyWhileHomeIsCurrentWithOneSubscription)
{
    EnterHome();
    device.SetAttitude({ 0.5f, -0.2f, 0, 0.84f });
    loop.Advance(FrameLoop::FRAME_SECONDS);
    // The axes swap: x is the attitude's second value times 130, here -26, and y is the first
    // times 130 less 180, here -115.
    EXPECT_EQ(earth.Rect().AnchoredPosition(), (Vec2 { -0.2f * 130, 0.5f * 130 - 180 }));
    for (int visit = 0; visit < 3; ++visit) {
        // A subscription left behind on exit would make this 2 on the second visit.
        EXPECT_EQ(controller.OnDeviceTilt.SubscriberCount(), 1u);
        controller.TransitionToState(&concert);
        // Longer than the 1.2 s hide, so home has been left by the time the count is read.
        loop.Advance(1.3);
        EXPECT_EQ(controller.OnDeviceTilt.SubscriberCount(), 0u);
        controller.TransitionToState(&homeState);
        loop.Advance(0.2);
    }
}

TEST_F(HomeTest, EnteringReportsTheHomeScreenWithItsGroupName)
{
    // EnterHome is not used because it clears the very report and log line checked here.
    Start();
    analyticsService.reports.clear();
    contentController.OnContentLoaded.Raise();
    EXPECT_EQ(analyticsService.reports, std::vector<std::string> { "screen Home Screen | Home" });
    EXPECT_TRUE(log.Contains("Home state show"));
}

}
}
