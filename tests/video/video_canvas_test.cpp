/*
 * Runs the video view on a simulated frame loop with a recording player, and checks what is shown,
 * logged and called at given times. Tests show a video, then close it, let it end or pause it, and
 * advance the clock to just before or after each step. Hiding is a chain of delayed fades that can
 * be started from two sides, so several tests check that both end in the same state. The last
 * tests cover the close button's timeout.
 */
#include "tests/video/video_fixture.h"

namespace orvane {
namespace {

// What the view looks like once it has hidden.
struct HiddenState {
    bool active;
    float view, display, close;
    ScreenOrientation orientation;
    SleepTimeout sleep;
    // Alphas are compared exactly, so a fade that stops just short of zero does not count as
    // hidden.
    bool operator==(const HiddenState&) const = default;
};

class VideoCanvasTest : public VideoFixture {
protected:
    VideoCanvasTest()
    {
        canvas.Init();
        canvas.OnHidden.Subscribe([this] { ++hiddenRaised; });
    }
    // Two seconds are enough for the fades and the turn to landscape to finish. The reports are
    // cleared so that later checks do not see the one made by Show.
    void ShowAndPlay()
    {
        canvas.Show("file:///star_field_fly_v03.mp4", false, false);
        loop.Advance(2.0);
        analyticsService.reports.clear();
    }
    HiddenState Now()
    {
        return { view.ActiveSelf(), view.GetPanel()->Alpha(), display.GetPanel()->Alpha(), ClosePanel().Alpha(),
            device.Orientation(), device.ScreenSleep() };
    }
    static constexpr HiddenState HIDDEN { false, 0, 0, 0, ScreenOrientation::Portrait, SleepTimeout::SystemSetting };
    int hiddenRaised = 0;
};

TEST_F(VideoCanvasTest, ShowPlaysAtOnceFadesInAndTurnsToLandscape)
{
    canvas.Show("file:///star_field_fly_v03.mp4", false, false);
    EXPECT_EQ(player.calls, (std::vector<std::string> { "SetPath file:///star_field_fly_v03.mp4", "Play" }));
    EXPECT_TRUE(view.ActiveSelf());
    EXPECT_FALSE(controlsElement.ActiveSelf());
    EXPECT_TRUE(pauseIcon.ActiveSelf());
    EXPECT_FALSE(playIcon.ActiveSelf());
    EXPECT_EQ(device.ScreenSleep(), SleepTimeout::NeverSleep);
    EXPECT_EQ(analyticsService.reports, std::vector<std::string> { "screen Concert Experience Video | ConcertExperience" });
    EXPECT_TRUE(log.Contains("VideoCanvas.Show()"));
    EXPECT_TRUE(log.Contains("use prepare: False"));
    // The turn comes half a second after Show: still portrait at 0.49 s, landscape at 0.51 s.
    loop.Advance(0.49);
    EXPECT_EQ(device.Orientation(), ScreenOrientation::Portrait);
    loop.Advance(0.02);
    EXPECT_EQ(device.Orientation(), ScreenOrientation::LandscapeLeft);
    EXPECT_NEAR(view.GetPanel()->Alpha(), 1, 1e-3);
    EXPECT_NEAR(ClosePanel().Alpha(), 1, 1e-3);
    // The picture is checked a second later than the view and the close button, at 1.51 s.
    loop.Advance(1.0);
    EXPECT_NEAR(display.GetPanel()->Alpha(), 1, 1e-3);
}

TEST_F(VideoCanvasTest, PrepareWaitsForThePlayerBeforePlaying)
{
    canvas.Show("file:///star_field_fly_v03.mp4", true, true);
    EXPECT_TRUE(log.Contains("use prepare: True"));
    EXPECT_TRUE(controlsElement.ActiveSelf());
    EXPECT_EQ(Count("Play"), 0);
    player.RaisePrepared(1920, 1080);
    // Raised twice on purpose: a second prepared event must not start playback again.
    player.RaisePrepared(1920, 1080);
    EXPECT_EQ(Count("Play"), 1);
}

TEST_F(VideoCanvasTest, ClosingWhilePlayingRaisesOnHiddenOnceAndBothHidesEndHidden)
{
    ShowAndPlay();
    ASSERT_TRUE(ui.Tap(close.Owner()).Accepted());
    EXPECT_EQ(Count("Stop"), 1);
    // OnHidden is checked one frame after the tap, long before the view has faded out.
    loop.Advance(FrameLoop::FRAME_SECONDS);
    EXPECT_EQ(hiddenRaised, 1);
    // Close fade (0.5 s) then display 0.9 s and view 0.5 s: hidden at 1.9 s.
    loop.Advance(1.95 - FrameLoop::FRAME_SECONDS);
    EXPECT_EQ(Count("Stop"), 3);
    EXPECT_EQ(Now(), HIDDEN);
    // The stopped handler's Hide (1.5 s after the stop) ends in the same state.
    loop.Advance(3);
    // Three more seconds let the later Hide run out. The unchanged counts show that it adds
    // neither a stop nor a second OnHidden.
    EXPECT_EQ(Count("Stop"), 3);
    EXPECT_EQ(Count("SetTime 0"), 2);
    EXPECT_EQ(hiddenRaised, 1);
    EXPECT_EQ(Now(), HIDDEN);
}

TEST_F(VideoCanvasTest, EndOfTheVideoRaisesOnHiddenAtOnceAndFadesThePictureASecondLater)
{
    ShowAndPlay();
    player.RaiseStopped();
    EXPECT_EQ(hiddenRaised, 1);
    loop.Advance(1.0);
    EXPECT_NEAR(display.GetPanel()->Alpha(), 1, 1e-3);
    loop.Advance(0.25);
    // Halfway down 0.25 s after the fade began, so the whole fade takes half a second. The screen
    // is still kept awake at this point.
    EXPECT_NEAR(display.GetPanel()->Alpha(), 0.5, 0.05);
    EXPECT_EQ(device.ScreenSleep(), SleepTimeout::NeverSleep);
    // The rest of the picture's fade, then Hide's 0.9 s and 0.5 s, with 0.05 s to spare: 2.95 s
    // after the end of the video.
    loop.Advance(0.25 + 0.9 + 0.5 + 0.05);
    EXPECT_EQ(Now(), HIDDEN);
    EXPECT_EQ(hiddenRaised, 1);
}

TEST_F(VideoCanvasTest, ClosingWhilePausedHidesTheViewWithoutOnHidden)
{
    ShowAndPlay();
    player.Pause();
    ui.Tap(close.Owner());
    // A paused player is not stopped by the tap, so the stopped handler that would raise OnHidden
    // does not run.
    EXPECT_EQ(Count("Stop"), 0);
    loop.Advance(0.5 + 0.9 + 0.5 + 0.05);
    // Hide's own stop is reported after Hide has dropped the stopped handler.
    EXPECT_EQ(Count("Stop"), 1);
    EXPECT_EQ(Now(), HIDDEN);
    EXPECT_EQ(hiddenRaised, 0);
}

TEST_F(VideoCanvasTest, AShowSoonAfterAHideIsNotUndoneByTheLateCleanUp)
{
    ShowAndPlay();
    player.RaiseStopped();
    // The picture fades from 1.0 s, Hide at 1.5 s, hidden at 2.9 s, clean-up due at 3.9 s.
    loop.Advance(3.0);
    // The new Show must come after the hide has finished but before its clean-up, otherwise the
    // test proves nothing.
    ASSERT_FALSE(view.ActiveSelf());
    canvas.Show("file:///star_field_fly_v03.mp4", false, false);
    // This reaches 4.5 s, past the clean-up due at 3.9 s, which would have hidden the new view 0.9
    // s after it appeared.
    loop.Advance(1.5);
    EXPECT_TRUE(view.ActiveSelf());
}

// Tests begin two seconds into the five second countdown, because ShowAndPlay has already advanced
// the clock.
class CloseButtonTimeoutTest : public VideoCanvasTest {
protected:
    CloseButtonTimeoutTest() { ShowAndPlay(); }
};

TEST_F(CloseButtonTimeoutTest, HidesAfterFiveSecondsWithoutInputAndStaysTappable)
{
    // The countdown started with the view; two seconds have gone.
    loop.Advance(3.0 - 0.1);
    // 4.9 s since Show, and 5.1 s after the next step, on either side of the timeout.
    EXPECT_FALSE(canvas.ControlsHidden());
    loop.Advance(0.2);
    EXPECT_TRUE(canvas.ControlsHidden());
    EXPECT_TRUE(log.Contains("Controls timeout: hide controls"));
    loop.Advance(0.6);
    EXPECT_NEAR(ClosePanel().Alpha(), 0, 1e-3);
    // A fully faded button still takes the tap, so closing needs no first touch to bring it back.
    EXPECT_TRUE(ui.Tap(close.Owner()).Accepted());
}

TEST_F(CloseButtonTimeoutTest, TouchesAndTheSpaceKeyBringItBackAndRestartTheCountdown)
{
    struct Input {
        const char* name;
        std::function<void(Device&)> press, release;
    };
    for (const auto& input : { Input { "touch", [](Device& d) { d.SetTouchCount(1); }, [](Device& d) { d.SetTouchCount(0); } },
             Input { "space", [](Device& d) { d.PressKey("space"); }, [](Device&) { } } }) {
        SCOPED_TRACE(input.name);
        // Longer than the timeout from any starting point, so the button is hidden at the start of
        // both rounds.
        loop.Advance(6.0);
        ASSERT_TRUE(canvas.ControlsHidden());
        log.Clear();
        input.press(device);
        loop.Advance(FrameLoop::FRAME_SECONDS);
        // The touch must be lifted, since a held one keeps the countdown from running.
        input.release(device);
        EXPECT_FALSE(canvas.ControlsHidden());
        EXPECT_EQ(log.Count("Controls timeout: show controls"), 1);
        loop.Advance(0.5);
        EXPECT_NEAR(ClosePanel().Alpha(), 1, 1e-3);
        // With the half second above this makes 4.9 s after the input, just short of a full new
        // countdown.
        loop.Advance(4.4);
        EXPECT_FALSE(canvas.ControlsHidden());
        loop.Advance(0.2);
        EXPECT_TRUE(canvas.ControlsHidden());
    }
}

TEST_F(CloseButtonTimeoutTest, AHeldTouchKeepsItVisible)
{
    device.SetTouchCount(1);
    loop.Advance(20);
    EXPECT_FALSE(canvas.ControlsHidden());
    EXPECT_NEAR(ClosePanel().Alpha(), 1, 1e-3);
    // The countdown stands at its full value, so holding a touch resets it rather than pausing it.
    EXPECT_FLOAT_EQ(canvas.CurrentTimeOut(), VideoCanvas::CONTROLS_TIMEOUT);
}

}
}
