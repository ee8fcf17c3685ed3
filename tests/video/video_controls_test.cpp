/*
 * Checks the playback controls against a recording player: time texts, the play and pause button,
 * scrubbing, dragging and fading. The fixture connects the controls to the player once, then tests
 * raise player or widget events and compare the calls, texts and icons that follow.
 */
#include "tests/video/video_fixture.h"

namespace orvane {
namespace {

class VideoControlsTest : public VideoFixture {
protected:
    VideoControlsTest()
    {
        controls.Init(player);
        player.engine = true;
        // 200 000 ms is 3 min 20 s, the "03:20" expected below.
        player.length = 200'000;
    }
};

TEST(VideoControlsFormat, MinutesAndSecondsZeroPaddedWithoutHours)
{
    struct Case {
        std::int64_t ms;
        const char* text;
    };
    // Milliseconds are cut off, not rounded, so 999 stays at zero. 1 h 5 min 7.5 s shows as
    // "05:07" because whole hours are dropped, and a negative time shows as zero.
    for (auto c : { Case { 0, "00:00" }, Case { 999, "00:00" }, Case { (3 * 60 + 7) * 1000, "03:07" },
             Case { ((1 * 60 + 5) * 60 + 7) * 1000 + 500, "05:07" }, Case { 59 * 60 * 1000 + 59'999, "59:59" }, Case { -4000, "00:00" } })
        EXPECT_EQ(VideoControls::FormatTime(c.ms), c.text) << c.ms;
}

TEST_F(VideoControlsTest, TimeChangeWritesPositionAndLength)
{
    player.RaiseTimeChanged(187'000);
    EXPECT_EQ(currentTime.Text(), "03:07");
    EXPECT_EQ(duration.Text(), "03:20");
    // Without an engine the length counts as zero, even though the player still holds one.
    player.engine = false;
    player.RaiseTimeChanged(1000);
    EXPECT_EQ(duration.Text(), "00:00");
}

TEST_F(VideoControlsTest, InitSubscribesOnceHoweverOftenItIsCalled)
{
    // The fixture has already called Init. A repeated subscription would toggle twice per click,
    // and the pause would be undone at once.
    controls.Init(player);
    controls.Init(player);
    EXPECT_EQ(player.OnTimeChanged.SubscriberCount(), 1u);
    EXPECT_EQ(playPauseButton.OnClick.SubscriberCount(), 1u);
    player.playing = true;
    playPauseButton.OnClick.Raise();
    EXPECT_EQ(Count("Pause"), 1);
    EXPECT_EQ(Count("Play"), 0);
    EXPECT_TRUE(playIcon.ActiveSelf());
    EXPECT_FALSE(pauseIcon.ActiveSelf());
    EXPECT_EQ(log.Count("toggle play pause"), 1);
    playPauseButton.OnClick.Raise();
    EXPECT_EQ(Count("Play"), 1);
    EXPECT_TRUE(pauseIcon.ActiveSelf());
    EXPECT_FALSE(playIcon.ActiveSelf());
}

TEST_F(VideoControlsTest, ScrubSeeksTheShareOfTheLength)
{
    struct Case {
        float value;
        const char* call;
    };
    // The target is the share times the length: 0.33333 of 200 000 ms gives 66 666.
    for (auto c : { Case { 1.0f, "SetTime 200000" }, Case { 0.0f, "SetTime 0" }, Case { 0.33333f, "SetTime 66666" } }) {
        player.calls.clear();
        progressBar.SetValue(c.value);
        EXPECT_EQ(player.calls, std::vector<std::string> { c.call }) << c.value;
    }
}

TEST_F(VideoControlsTest, ScrubBeforeThePlayerHasAnEngineSeeksNothing)
{
    player.engine = false;
    progressBar.SetValue(0.5f);
    EXPECT_EQ(controls.VideoDuration(), 0.0f);
    EXPECT_TRUE(player.calls.empty());
}

TEST_F(VideoControlsTest, EndingADragResumesEvenAfterAPauseAndLeavesTheIcon)
{
    // Sets the paused icon first. Ending the drag plays regardless of that state and does not
    // switch the icon back.
    controls.SetPlaying(false);
    progressBar.OnDragStart.Raise();
    progressBar.OnDragEnd.Raise();
    EXPECT_EQ(player.calls, (std::vector<std::string> { "Pause", "Play" }));
    EXPECT_TRUE(playIcon.ActiveSelf());
}

TEST_F(VideoControlsTest, ShowAndHideFadeThePanel)
{
    controls.Show();
    // Just past the half second the fade takes.
    loop.Advance(0.51);
    EXPECT_NEAR(controls.Canvas().Alpha(), 1, 1e-3);
    controls.Hide();
    loop.Advance(0.51);
    EXPECT_NEAR(controls.Canvas().Alpha(), 0, 1e-3);
}

}
}
