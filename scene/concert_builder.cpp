/*
 * Builds the concert section: the system volume, the start screen with its volume slider, and the
 * full-screen video view with its player and transport bar. BuildConcert makes the state last,
 * because it refers to the start screen, the video canvas and buttons of both. The start screen is
 * laid out upright, 1080 units wide, while the video view is laid out sideways, 1920 by 1080.
 */
#include "scene/scene_builders.h"

#include "app/concert_experience_state.h"
#include "platform/backends/mpv/create_media_player.h"
#include "platform/backends/local/local_system_volume.h"
#include "platform/kinds/volume.h"
#include "screens/concert_start_screen.h"
#include "video/play_pause_button.h"
#include "video/video_canvas.h"
#include "video/video_controls.h"

namespace orvane {

namespace {

// Adds a panel to the element and wraps it, so it is called once for each element that the start
// screen takes as a part.
TransitionElement Part(Element& element) { return TransitionElement(element.AddPanel()); }

// The full-screen video view with its close button and the transport bar the app keeps hidden. It
// sits above the back button, so that nothing of the states can be tapped while it is up.
void BuildVideoCanvas(Scene::Parts& parts)
{
    auto& view = MakeElement(parts, "VideoCanvas/_Canvas", parts.layers.chrome, "video-canvas");
    auto& display = MakeElement(parts, "VideoCanvas/_VideoDisplay", &view, "video-display");
    auto& close = MakeButton(parts, "VideoCanvas/_CloseButton", &view, { 1720, 40, 160, 160 }, "\u2715", "Close", "close-button");
    close.Owner().AddPanel();
    // The alias gives the same element a second path; BuildConcert finds the button by the first
    // one.
    parts.ui.Alias("ConcertExperienceState/CloseButton", close.Owner());
    parts.input.AddCloseButton(close.Owner());

    // 900 + 180 = 1080, so the bar ends at the bottom edge of the sideways layout.
    auto& bar = MakeFramed(parts, "VideoControls/_Canvas", &view, { 0, 900, 1920, 180 }, "controls-bar");
    auto& playPause = MakeButton(parts, "VideoControls/_PlayPause", &bar, { 40, 30, 120, 120 }, "", "Play or pause", "icon-button");
    // Both icons fill the same 120 by 120 frame over the button. PlayPauseButton gets the two
    // elements along with the button.
    auto& pauseIcon = MakeLabel(parts, "VideoControls/_PlayPause/_PauseIcon", &playPause.Owner(), { 0, 0, 120, 120 }, "||", "icon");
    auto& playIcon = MakeLabel(parts, "VideoControls/_PlayPause/_PlayIcon", &playPause.Owner(), { 0, 0, 120, 120 }, ">", "icon");
    auto* currentTime = MakeLabel(parts, "VideoControls/_CurrentTime", &bar, { 190, 55, 160, 70 }, "00:00", "caption").GetText();
    // The slider runs from 370 to 370 + 1200 = 1570, between the current time, which ends at 350,
    // and the duration, which starts at 1600.
    auto& progress = MakeFramed(parts, "VideoControls/_ProgressBar", &bar, { 370, 60, 1200, 60 }, "slider").AddSlider();
    parts.messages.BindName(progress, "Position in the video");
    auto* duration = MakeLabel(parts, "VideoControls/_Duration", &bar, { 1600, 55, 160, 70 }, "00:00", "caption").GetText();

    parts.playPauseButton = std::make_unique<PlayPauseButton>(playPause, pauseIcon, playIcon);
    parts.videoControls = std::make_unique<VideoControls>(*parts.services, bar.AddPanel(), *parts.playPauseButton, *currentTime, *duration, progress);
    // The handlers keep this plain pointer and do not go through `parts`. Replacing
    // parts.videoControls later would leave them pointing at the destroyed object, so they would
    // have to be subscribed anew.
    auto* controls = parts.videoControls.get();
    progress.OnDragStart.Subscribe([controls] { controls->OnDragStart(); });
    progress.OnDragEnd.Subscribe([controls] { controls->OnDragEnd(); });
    progress.OnValueChanged.Subscribe([controls](float value) { controls->_OnVideoScrub(value); });

    MediaPlayerOptions options;
    options.assetsFolder = parts.options.assetsDir;
    options.trustedCertificates = parts.trustedCertificates;
    if (parts.options.videoClock == VideoClock::FrameLoop)
        options.clock = &parts.loop;
    // This player is separate from the About section's trailer player. It must exist before the
    // canvas, which is built with a reference to it.
    parts.mediaPlayer = CreateMediaPlayer(parts.queue, options);
    parts.videoCanvas = std::make_unique<VideoCanvas>(*parts.services, *parts.mediaPlayer, close, view.AddPanel(),
        display.AddPanel(), *parts.videoControls, *parts.analyticsController);
    // Hidden until the first play; the close button's time-out runs only while it is up.
    view.SetActive(false);
}

}

void BuildConcert(Scene::Parts& parts)
{
    // Without a factory in the options the volume is a LocalSystemVolume. Either way it gets the
    // main-thread queue and must be made before the start screen, which takes a reference to it.
    parts.systemVolume = parts.options.makeSystemVolume ? parts.options.makeSystemVolume(parts.queue)
                                                        : std::make_unique<LocalSystemVolume>(parts.queue);

    auto& screen = MakeElement(parts, "ConcertStartScreen/_Canvas", parts.layers.states, "screen");
    parts.ui.Alias("ConcertExperienceState/ConcertStartScreen", screen);
    auto& title = MakeLabel(parts, "ConcertStartScreen/_Title", &screen, { 90, 220, 900, 200 }, "Concert Experience", "title");
    // Two nested elements, so that two owners do not work on the same one: the start screen gets
    // the holder's panel, and the state gets the inner element's rect.
    auto& jupiterHolder = MakeFramed(parts, "ConcertStartScreen/_Jupiter", &screen, { 240, 480, 600, 600 });
    // The tilt moves Jupiter about its resting place, as it moves the earth at Home.
    auto& jupiter = MakeFramed(parts, "ConcertExperienceState/_Jupiter", &jupiterHolder, { 0, 180, 600, 600 }, "planet");
    jupiter.AddImage().SetSource("jupiter.png");
    auto& play = MakeButton(parts, "ConcertExperienceState/PlayButton", &screen, { 240, 1150, 600, 160 }, "Play", "Play the concert", "primary-button");
    parts.ui.Alias("ConcertStartScreen/_PlayButton", play.Owner());
    auto& instructions = MakeLabel(parts, "ConcertStartScreen/_Instructions", &screen, { 90, 1330, 900, 110 },
        "Turn your phone sideways and enjoy the flight", "body");
    auto& sliderElement = MakeFramed(parts, "ConcertStartScreen/_VolumeSlider", &screen, { 165, 1530, 750, 80 }, "slider");
    auto& slider = sliderElement.AddSlider();
    parts.messages.BindName(slider, "Volume");
    auto& volumeInstructions = MakeLabel(parts, "ConcertStartScreen/_VolumeInstructions", &screen, { 90, 1630, 900, 110 },
        "Set the volume of the concert", "body");

    parts.concertStartScreen = std::make_unique<ConcertStartScreen>(*parts.services, screen, *parts.systemVolume, Part(title),
        Part(play.Owner()), Part(instructions), Part(jupiterHolder), slider, Part(sliderElement), Part(volumeInstructions));

    // Must run before the state is made: it fills parts.videoCanvas and creates the close button
    // that the next statement finds by its path and dereferences.
    BuildVideoCanvas(parts);
    parts.concertState = std::make_unique<ConcertExperienceState>(*parts.concertStartScreen, play,
        *parts.ui.Find("VideoCanvas/_CloseButton")->GetButton(), *parts.videoCanvas, jupiter.Rect());
    // The controller gets a plain pointer; parts.concertState keeps the ownership.
    parts.appStateController->ConcertState = parts.concertState.get();
}

}
