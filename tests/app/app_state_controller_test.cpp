/*
 * Checks how the app's states hand over to one another and in what order start-up runs. The state
 * machine cases start the app, discard what start-up logged and recorded, then ask the controller
 * for transitions and read back the log, the recorded calls, the current state and the back
 * button. A hand-over may span several steps: the request makes the current state exit, and the
 * next state is entered once that exit has finished, which a test triggers for home with
 * FinishExit. The start-up cases build a bare fixture instead, so they can look between the steps
 * and raise the content events by hand.
 */
#include "tests/support/app_fixture.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using Lines = std::vector<std::string>;

class StateMachineTest : public ::testing::Test, protected AppFixture {
protected:
    void SetUp() override
    {
        // Start itself logs and records Init calls, so both lists are emptied after it; the exact
        // comparisons below would otherwise include those entries.
        Start();
        log.Clear();
        calls.clear();
    }
};

TEST_F(StateMachineTest, FirstTransitionEntersDirectlyWithoutAnExit)
{
    controller.TransitionToState(&home);
    // The second line names the current state, null before the first entry, and the third the
    // requested one.
    EXPECT_EQ(log.Texts(), (Lines { "False", "null", "HomeState (TestState)", "Transitioning to State: HomeState", "Show next state: HomeState" }));
    EXPECT_EQ(calls, Lines { "HomeState.EnterState" });
    EXPECT_EQ(controller.CurrentState(), &home);
    EXPECT_FALSE(controller.IsPerformingTransition());
}

TEST_F(StateMachineTest, HandOverWaitsForTheExitAndDropsRequestsMeanwhile)
{
    controller.TransitionToState(&home);
    controller.TransitionToState(&about);
    EXPECT_TRUE(controller.IsPerformingTransition());
    // This request is dropped, not queued: once home has finished its exit, about is entered and
    // concert appears nowhere in the calls.
    controller.TransitionToState(&concert);
    log.Clear();
    home.FinishExit();
    EXPECT_EQ(log.Texts(), (Lines { "OnExitState: AboutState", "Show next state: AboutState" }));
    EXPECT_EQ(calls, (Lines { "HomeState.EnterState", "HomeState.ExitState", "AboutState.EnterState" }));
    EXPECT_EQ(controller.CurrentState(), &about);
}

TEST_F(StateMachineTest, RefusedRequestsLogOnlyTheThreeDiagnosticLines)
{
    controller.TransitionToState(&home);
    // Home's entry switches the button on, so with the button off by hand, a refused request that
    // still applied home's setting would show.
    back->Owner().SetActive(false);
    struct Case {
        const char* name;
        BaseAppState* target;
        Lines lines;
    };
    for (auto& c : { Case { "current", &home, { "False", "HomeState (TestState)", "HomeState (TestState)" } },
             Case { "null", nullptr, { "False", "HomeState (TestState)", "null" } } }) {
        log.Clear();
        controller.TransitionToState(c.target);
        EXPECT_EQ(log.Texts(), c.lines) << c.name;
        EXPECT_FALSE(back->Owner().ActiveSelf()) << c.name;
    }
}

TEST_F(StateMachineTest, AStateThatExitsAtOnceIsLeftWithinTheRequestAndTheNextRequestIsAccepted)
{
    controller.TransitionToState(&concert);
    // Concert finishes its exit within the call, so home is current on return. Home's own exit
    // waits, which leaves about pending below.
    controller.TransitionToState(&home);
    EXPECT_EQ(controller.CurrentState(), &home);
    controller.TransitionToState(&about);
    EXPECT_EQ(controller.PendingState(), &about);
    EXPECT_TRUE(controller.IsPerformingTransition());
}

TEST_F(StateMachineTest, BackButtonFollowsEachEnteredStatesSetting)
{
    home.ShowBackButton = false;
    controller.TransitionToState(&home);
    EXPECT_FALSE(back->Owner().ActiveSelf());
    back->Owner().SetActive(true);
    controller.TransitionToState(&concert);
    home.FinishExit();
    EXPECT_TRUE(back->Owner().ActiveSelf());
    back->Owner().SetActive(false);
    controller.TransitionToState(&home);
    EXPECT_FALSE(back->Owner().ActiveSelf());
}

TEST_F(StateMachineTest, ARequestFromInsideEnterStateIsRefused)
{
    // Asks for another state while its own entry is still being carried out. The refusal has to
    // come before the "Transitioning" line is logged.
    struct ReEntrant final : BaseAppState {
        ReEntrant(AppStateController& c, BaseAppState& other)
            : BaseAppState("ReEntrant")
            , controller(c)
            , other(other)
        {
        }
        std::string TypeName() const override { return "ReEntrant"; }
        void EnterState() override { controller.TransitionToState(&other); }
        AppStateController& controller;
        BaseAppState& other;
    } reentrant(controller, about);
    controller.TransitionToState(&reentrant);
    EXPECT_EQ(controller.CurrentState(), &reentrant);
    EXPECT_FALSE(log.Contains("Transitioning to State: AboutState"));
}

TEST(StartUp, RunsItsStepsInOrder)
{
    AppFixture app;
    app.controller.Awake();
    EXPECT_FALSE(app.back->Owner().ActiveSelf());
    EXPECT_EQ(app.log.Texts(), Lines { "Screen size: 1080x1920" });
    // The frame rate belongs to Start, not Awake: it is still -1 here and 60 afterwards.
    EXPECT_EQ(app.device.TargetFrameRate(), -1);
    app.app.Start();
    EXPECT_EQ(app.device.TargetFrameRate(), 60);
    EXPECT_EQ(app.device.Orientation(), ScreenOrientation::Portrait);
    EXPECT_EQ(app.calls, (Lines { "Analytics.Init", "HomeState.Init", "AboutState.Init", "ConcertState.Init" }));
    EXPECT_EQ(app.log.Count("Screen size: 1080x1920"), 1u);
    EXPECT_EQ(app.controller.CurrentState(), nullptr);
    EXPECT_FALSE(app.controller.IsPerformingTransition());
    EXPECT_FALSE(app.back->Owner().ActiveSelf());
    EXPECT_TRUE(app.loadScreen->Canvas().Owner().ActiveSelf());
    // Start returns while the load screen's tween is still running.
    EXPECT_EQ(app.tweener.RunningCount(&app.loadScreen->Canvas()), 1u);
}

TEST(StartUp, BackButtonCannotBeClickedBeforeTheFirstState)
{
    AppFixture app;
    app.Start();
    EXPECT_FALSE(app.ui.Tap(app.back->Owner()).Accepted());
    app.contentController.OnContentLoaded.Raise();
    EXPECT_EQ(app.controller.CurrentState(), &app.home);
    EXPECT_TRUE(app.back->Owner().ActiveSelf());
}

TEST(StartUp, ContentLoadedAgainAndBackAtHomeChangeNothing)
{
    AppFixture app;
    app.Start();
    app.contentController.OnContentLoaded.Raise();
    app.loop.Advance(1);
    // Emptied once home has settled, so an entry or exit caused by either event below would leave
    // a record.
    app.calls.clear();
    app.contentController.OnContentLoaded.Raise();
    app.back->OnClick.Raise();
    EXPECT_TRUE(app.calls.empty());
    EXPECT_EQ(app.controller.CurrentState(), &app.home);
    EXPECT_FALSE(app.controller.IsPerformingTransition());
}

TEST(StartUp, ConnectionFailureShowsTheNoConnectionScreenOverTheLoadScreen)
{
    AppFixture app;
    app.Start();
    app.loop.Advance(0.5);
    app.contentController.OnConnectionFailure.Raise();
    // Half a second is enough for the no-connection canvas to reach full alpha, while the load
    // screen stays active.
    app.loop.Advance(0.5);
    EXPECT_TRUE(app.noConnection->Canvas().Owner().ActiveSelf());
    EXPECT_FLOAT_EQ(app.noConnection->Canvas().Alpha(), 1);
    EXPECT_TRUE(app.loadScreen->Canvas().Owner().ActiveSelf());
    EXPECT_EQ(app.controller.CurrentState(), nullptr);
}

}
}
