/*
 * Checks the concert section from start-up to the end of its video: the staggered fades of the
 * start screen, the slider's tie to the system volume, the reports and player calls of each play,
 * and the picture's answer to tilt. The fixture wraps a process-local volume in a recorder, so a
 * test can change the volume from outside and tell that apart from the app's own writes. Tests
 * advance the loop by hand and compare alphas at chosen moments.
 */
#include "app/concert_experience_state.h"
#include "content/file_utility.h"
#include "platform/backends/local/local_system_volume.h"
#include "screens/concert_start_screen.h"
#include "tests/video/video_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace orvane {
namespace {

// The process-local system volume, with a record of the app's own writes.
class RecordingVolume final : public SystemVolume {
public:
    explicit RecordingVolume(MainThreadQueue& queue)
        : local(queue)
    {
        // Passes the inner volume's reports on, since the app is given this object and subscribes
        // to its event, not to the inner one.
        local.OnVolumeChanged.Subscribe([this](float volume, AudioStreamType stream) { OnVolumeChanged.Raise(volume, stream); });
    }
    float GetVolume(AudioStreamType stream) const override { return local.GetVolume(stream); }
    bool IsMuted(AudioStreamType stream) const override { return local.IsMuted(stream); }
    void SetVolume(AudioStreamType stream, float volume, VolumeReport report) override
    {
        // An entry reads "System 0.700000", as std::to_string writes six decimals; the suffix is
        // added only if the caller asked for a report.
        sets.push_back(std::string(AudioStreamTypeName(stream)) + " " + std::to_string(volume) + (report == VolumeReport::Yes ? " report" : ""));
        local.SetVolume(stream, volume, report);
    }
    // Leaves no entry in the record, so the unmuting at start-up does not disturb the first test's
    // check that nothing was set.
    void Unmute(AudioStreamType stream, VolumeReport report) override { local.Unmute(stream, report); }

    // Tests act on this one directly to change or mute the volume from outside the app; such
    // changes do not appear in the record.
    LocalSystemVolume local;
    std::vector<std::string> sets;
};

class ConcertTest : public VideoFixture {
protected:
    ConcertTest()
    {
        screen.Rect().SetFrame({ 0, 0, 1080, 1920 });
        playButton.Owner().Rect().SetFrame({ 240, 1200, 600, 160 });
        title.Rect().SetFrame({ 90, 220, 900, 200 });
        jupiterImage.Rect().SetFrame({ 240, 480, 600, 600 });
        instructions.Rect().SetFrame({ 90, 1330, 900, 110 });
        sliderElement.Rect().SetFrame({ 165, 1530, 750, 80 });
        volumeInstructions.Rect().SetFrame({ 90, 1630, 900, 110 });
        controller.ConcertState = &concertState;
        // No cache files in the fixture's data folder: the content load fails by itself, and the
        // test says when content is loaded.
    }
    void StartAtHome()
    {
        Start();
        contentController.OnContentLoaded.Raise();
        analyticsService.reports.clear();
    }
    // Ends with the start screen fully shown: its last part finishes at 2.0 s, just before the 2.1
    // s are over. A failed assertion here returns from this helper only, and the test goes on.
    void EnterConcert()
    {
        StartAtHome();
        controller.TransitionToState(&concertState);
        home.FinishExit();
        ASSERT_EQ(controller.CurrentState(), &concertState);
        loop.Advance(2.1);
        analyticsService.reports.clear();
        log.Clear();
    }
    Panel& Part(Element& element) { return *element.GetPanel(); }

    // Stands before the start screen because that is built with a reference to it.
    RecordingVolume volume { queue };
    Element& screen = ui.Create("ConcertStartScreen/_Canvas", &states);
    Element& title = ui.Create("ConcertStartScreen/_Title", &screen);
    Element& jupiterImage = ui.Create("ConcertStartScreen/_Jupiter", &screen);
    // A child of the image element: tilt moves this one, while the fade works on the parent's
    // panel, so the two do not meet.
    Element& jupiter = ui.Create("ConcertExperienceState/_Jupiter", &jupiterImage);
    Button& playButton = ui.Create("ConcertExperienceState/PlayButton", &screen).AddButton();
    Element& instructions = ui.Create("ConcertStartScreen/_Instructions", &screen);
    Element& sliderElement = ui.Create("ConcertStartScreen/_VolumeSlider", &screen);
    Slider& slider = sliderElement.AddSlider();
    Element& volumeInstructions = ui.Create("ConcertStartScreen/_VolumeInstructions", &screen);
    ConcertStartScreen startScreen { services, screen, volume, TransitionElement(title.AddPanel()),
        TransitionElement(playButton.Owner().AddPanel()), TransitionElement(instructions.AddPanel()),
        TransitionElement(jupiterImage.AddPanel()), slider, TransitionElement(sliderElement.AddPanel()),
        TransitionElement(volumeInstructions.AddPanel()) };
    ConcertExperienceState concertState { startScreen, playButton, close, canvas, jupiter.Rect() };
};

TEST_F(ConcertTest, StartUpUnmutesAndShowsTheVolumeBeforeTheStateIsEntered)
{
    volume.local.SetVolume(AudioStreamType::System, 0.4f, VolumeReport::No);
    volume.local.SimulateOutsideMute(true);
    // Empties the queue, so that nothing from the preparation is left to run once the app starts.
    queue.Drain();
    ASSERT_TRUE(volume.IsMuted(AudioStreamType::System));
    Start();
    EXPECT_FALSE(volume.IsMuted(AudioStreamType::System));
    EXPECT_FLOAT_EQ(slider.Value(), 0.4f);
    EXPECT_TRUE(log.Contains("current volume: 0.4"));
    // Putting 0.4 on the slider must not write the same value back to the system.
    EXPECT_TRUE(volume.sets.empty());
    EXPECT_FALSE(screen.ActiveSelf());
}

TEST_F(ConcertTest, StartScreenTimeline)
{
    StartAtHome();
    controller.TransitionToState(&concertState);
    home.FinishExit();
    EXPECT_EQ(analyticsService.reports, std::vector<std::string> { "screen Concert Experience Start Screen | ConcertExperience" });
    struct Moment {
        double at;
        float panel, title, jupiter, play, instructions, slider, volumeInstructions;
    };
    // After Show: the panel at 0.1 s, then each part over 1.2 s after its delay.
    std::vector<Element*> parts { &screen, &title, &jupiterImage, &playButton.Owner(), &instructions, &sliderElement, &volumeInstructions };
    double now = 0;
    // The title starts at 0.1 s, the other parts at 0.3, 0.5, 0.6, 0.7 and 0.8 s. At 1.3 s the
    // slider is thus at (1.3 - 0.7) / 1.2 = 0.5, and the last text at 0.5 / 1.2, written here as 1
    // - 0.7 / 1.2.
    for (auto m : { Moment { 0.05, 0.5, 0, 0, 0, 0, 0, 0 }, Moment { 0.7, 1, 0.5, 1 / 3.0f, 1 / 6.0f, 1 / 12.0f, 0, 0 },
             Moment { 1.3, 1, 1, 1 - 0.2f / 1.2f, 1 - 0.4f / 1.2f, 1 - 0.5f / 1.2f, 0.5, 1 - 0.7f / 1.2f },
             Moment { 1.9, 1, 1, 1, 1, 1, 1, 1 - 0.1f / 1.2f }, Moment { 2.01, 1, 1, 1, 1, 1, 1, 1 } }) {
        // Moments count from the start while the loop advances by steps, so each step is the
        // difference.
        loop.Advance(m.at - now);
        now = m.at;
        std::vector<float> expected { m.panel, m.title, m.jupiter, m.play, m.instructions, m.slider, m.volumeInstructions };
        for (std::size_t i = 0; i < parts.size(); ++i)
            EXPECT_NEAR(Part(*parts[i]).Alpha(), expected[i], 0.02) << parts[i]->Path() << " at " << m.at;
    }
    EXPECT_TRUE(screen.GetPanel()->Interactive());

    // Leaving: the parts are gone by 1.0 s, the panel and OnHidden at 1.4 s; Home comes in at once.
    int hidden = 0;
    startScreen.OnHidden.Subscribe([&] { ++hidden; });
    controller.TransitionToState(&home);
    EXPECT_EQ(controller.CurrentState(), &home);
    loop.Advance(1.01);
    // Starts at 1 to leave out the panel, which is still opaque at this point of the exit.
    for (std::size_t i = 1; i < parts.size(); ++i)
        EXPECT_NEAR(Part(*parts[i]).Alpha(), 0, 1e-3) << parts[i]->Path();
    EXPECT_NEAR(Part(screen).Alpha(), 1, 1e-3);
    EXPECT_TRUE(screen.GetPanel()->Interactive());
    // Brings the exit to 1.39 s, just short of its end at 1.4 s; the next step of 0.02 s crosses
    // it.
    loop.Advance(0.38);
    EXPECT_EQ(hidden, 0);
    loop.Advance(0.02);
    EXPECT_EQ(hidden, 1);
    EXPECT_FALSE(screen.ActiveSelf());
    EXPECT_FALSE(screen.GetPanel()->Interactive());
}

// Whichever stream changes, the slider follows and the app writes the value once, to the System
// stream. The one report counted is that of the outside change: a second would mean that the app's
// own write came back as a device change.
TEST_F(ConcertTest, ADeviceChangeMovesTheSliderAndSetsTheStreamOnce)
{
    StartAtHome();
    struct Case {
        AudioStreamType stream;
        float value;
        const char* set;
    };
    for (auto c : { Case { AudioStreamType::System, 0.7f, "System 0.700000" }, Case { AudioStreamType::Master, 0.25f, "System 0.250000" } }) {
        volume.sets.clear();
        log.Clear();
        int reports = 0;
        // Ends with each pass, together with the count that it refers to.
        Subscription<float, AudioStreamType> counter(volume.OnVolumeChanged, [&](float, AudioStreamType) { ++reports; });
        volume.local.SimulateOutsideChange(c.value, c.stream);
        loop.Advance(0.5);
        EXPECT_FLOAT_EQ(slider.Value(), c.value);
        EXPECT_EQ(volume.sets, std::vector<std::string> { c.set });
        EXPECT_FLOAT_EQ(volume.GetVolume(AudioStreamType::System), c.value);
        EXPECT_EQ(reports, 1);
        EXPECT_TRUE(log.Contains(c.stream == AudioStreamType::System ? "0.7" : "0.25"));
    }
}

TEST_F(ConcertTest, MovingTheSliderSetsTheSystemStreamWithoutAReport)
{
    StartAtHome();
    int reports = 0;
    volume.OnVolumeChanged.Subscribe([&](float, AudioStreamType) { ++reports; });
    slider.SetValue(0.3f);
    loop.Advance(0.5);
    // The entry has no report suffix, so the app asked for none, and the count below confirms that
    // none came.
    EXPECT_EQ(volume.sets, std::vector<std::string> { "System 0.300000" });
    EXPECT_FLOAT_EQ(volume.GetVolume(AudioStreamType::System), 0.3f);
    EXPECT_EQ(reports, 0);
}

TEST_F(ConcertTest, EachPlayReportsAndShowsTheLocalVideoWithoutControls)
{
    EnterConcert();
    for (int play = 0; play < 2; ++play) {
        player.calls.clear();
        analyticsService.reports.clear();
        auto tap = ui.Tap(playButton.Owner());
        ASSERT_TRUE(tap.Accepted()) << tap.reason;
        EXPECT_EQ(analyticsService.reports,
            (std::vector<std::string> { "click screen_request=concert_video", "screen Concert Experience Video | ConcertExperience" }));
        EXPECT_EQ(player.calls, (std::vector<std::string> { "SetPath file:///star_field_fly_v03.mp4", "Play" }));
        EXPECT_FALSE(controlsElement.ActiveSelf());
        // Ends the video and allows 4 s for the way back to Home, from where the second round
        // enters the concert again.
        player.RaiseStopped();
        loop.Advance(4);
        controller.TransitionToState(&concertState);
        home.FinishExit();
        loop.Advance(2.1);
    }
}

TEST_F(ConcertTest, CloseWhilePlayingReportsAndReturnsHomeWhileTheViewFadesOut)
{
    EnterConcert();
    ui.Tap(playButton.Owner());
    loop.Advance(2);
    analyticsService.reports.clear();
    calls.clear();
    auto tap = ui.Tap(close.Owner());
    ASSERT_TRUE(tap.Accepted()) << tap.reason;
    EXPECT_EQ(analyticsService.reports, std::vector<std::string> { "click screen_request=close_video" });
    // One frame is enough for Home to be entered, while the video view is still active and fading.
    loop.Advance(FrameLoop::FRAME_SECONDS);
    EXPECT_EQ(controller.CurrentState(), &home);
    EXPECT_EQ(calls, std::vector<std::string> { "HomeState.EnterState" });
    EXPECT_TRUE(view.ActiveSelf());
    loop.Advance(3);
    EXPECT_FALSE(view.ActiveSelf());
    EXPECT_FALSE(screen.ActiveSelf());
    EXPECT_EQ(device.Orientation(), ScreenOrientation::Portrait);
    // A tilt subscriber still present here would keep moving the picture after the concert has
    // been left.
    EXPECT_EQ(controller.OnDeviceTilt.SubscriberCount(), 0u);
}

// The second tilt carries other values, so an unchanged position shows that it was ignored and not
// merely repeated.
TEST_F(ConcertTest, TiltMovesJupiterOnlyWhileTheStateIsCurrent)
{
    EnterConcert();
    controller.OnDeviceTilt.Raise({ 12, -170 });
    EXPECT_EQ(jupiter.Rect().AnchoredPosition(), (Vec2 { 12, -170 }));
    controller.TransitionToState(&home);
    controller.OnDeviceTilt.Raise({ 1, 2 });
    EXPECT_EQ(jupiter.Rect().AnchoredPosition(), (Vec2 { 12, -170 }));
}

}
}
