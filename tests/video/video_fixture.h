/*
 * Puts a video view together from element facades, a fake player and the canvas, control and
 * button objects under test. The elements are built first as a tree under one view element, then
 * wrapped by the play/pause button, the controls and the canvas, with each later object taking
 * references to earlier ones. The slider's events are joined to the controls by hand, so a test
 * can drive scrubbing through the slider. The view starts inactive, and what the canvas asks of
 * the player can be read from the player's list of calls.
 */
#pragma once

#include "tests/support/app_fixture.h"
#include "tests/support/fake_media_player.h"
#include "video/play_pause_button.h"
#include "video/video_canvas.h"
#include "video/video_controls.h"

#include <gtest/gtest.h>

namespace orvane {

// The video view with its close button and transport bar, as the scene wires them, on the
// virtual clock. The player's Stop reports through the main-thread queue, as the real one does.
class VideoFixture : public ::testing::Test, protected AppFixture {
protected:
    VideoFixture()
    {
        // The status is set before Init, so Init already finds the analytics service available.
        analyticsService.status = DependencyStatus::Available;
        analytics.Init();
        view.SetActive(false);
        close.Owner().Rect().SetFrame({ 1700, 40, 160, 160 });
        close.Owner().AddPanel();
        controlsElement.Rect().SetFrame({ 0, 900, 1920, 180 });
        playPauseButton.Owner().Rect().SetFrame({ 40, 900, 120, 120 });
        // Subscribing in the constructor's body means that controls, a later member than the
        // slider, is fully built before an event can reach these lambdas.
        progressBar.OnValueChanged.Subscribe([this](float value) { controls._OnVideoScrub(value); });
        progressBar.OnDragStart.Subscribe([this] { controls.OnDragStart(); });
        progressBar.OnDragEnd.Subscribe([this] { controls.OnDragEnd(); });
    }

    Panel& ClosePanel() { return *close.Owner().GetPanel(); }
    // Compares whole strings, so a recorded call with extra text does not count; zero means it was
    // not made.
    int Count(const std::string& call) const { return static_cast<int>(std::count(player.calls.begin(), player.calls.end(), call)); }

    // The queue comes from the base class, which is built before the members, so its address is
    // valid here.
    FakeMediaPlayer player { &queue };
    // The states' layer, drawn below the video view.
    Element& states = ui.Create("States");
    Element& view = ui.Create("VideoCanvas/_Canvas");
    Element& display = ui.Create("VideoCanvas/_VideoDisplay", &view);
    Button& close = ui.Create("VideoCanvas/_CloseButton", &view).AddButton();
    Element& controlsElement = ui.Create("VideoControls/_Canvas", &view);
    Button& playPauseButton = ui.Create("VideoControls/_PlayPause", &controlsElement).AddButton();
    Element& pauseIcon = ui.Create("VideoControls/_PlayPause/_PauseIcon", &playPauseButton.Owner());
    Element& playIcon = ui.Create("VideoControls/_PlayPause/_PlayIcon", &playPauseButton.Owner());
    TextLabel& currentTime = ui.Create("VideoControls/_CurrentTime", &controlsElement).AddText();
    TextLabel& duration = ui.Create("VideoControls/_Duration", &controlsElement).AddText();
    Slider& progressBar = ui.Create("VideoControls/_ProgressBar", &controlsElement).AddSlider();
    PlayPauseButton playPause { playPauseButton, pauseIcon, playIcon };
    VideoControls controls { services, controlsElement.AddPanel(), playPause, currentTime, duration, progressBar };
    // Last on purpose: it takes references to the player, the elements and the controls above, and
    // it is destroyed before them.
    VideoCanvas canvas { services, player, close, view.AddPanel(), display.AddPanel(), controls, analytics };
};

}
