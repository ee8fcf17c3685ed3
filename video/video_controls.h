#pragma once

#include "platform/core/event.h"

#include <cstdint>
#include <string>

namespace orvane {

class MediaPlayer;
class Panel;
class PlayPauseButton;
class Slider;
class TextLabel;
struct Services;

// The transport bar of the video view: play/pause, a scrub slider and the position and length
// labels. It drives the player the view hands to it and follows the player's time.
class VideoControls {
public:
    // Declared for the bar; the bar has no time-out of its own (the view hides its close button).
    static constexpr float TIMEOUT_INTERVAL = 5.0f;

    VideoControls(Services& services, Panel& canvas, PlayPauseButton& playPause, TextLabel& currentTime,
        TextLabel& duration, Slider& progressBar);

    // Called by the view on every Show: the handlers are subscribed once, whatever the number of
    // calls, so one tap toggles once; a different player moves the time subscription to it.
    void Init(MediaPlayer& player);
    void Show();
    void Hide();
    void SetPlaying(bool playing);

    // Bound by the scene to the scrub slider's drag start, drag end and value change.
    void OnDragStart();
    void OnDragEnd();
    void _OnVideoScrub(float value);

    // "MM:SS" of a time in milliseconds: minutes 0 to 59 (whole hours are not shown), seconds.
    static std::string FormatTime(std::int64_t milliseconds);

    Panel& Canvas() const { return _Canvas; }
    float VideoDuration() const { return _VideoDuration; }

private:
    void _OnPlayPauseClick();
    void _OnPlayerTimeChange(std::int64_t currentTime);

    Services& _Services;
    Panel& _Canvas;
    PlayPauseButton& _PlayPause;
    TextLabel& _CurrentTime;
    TextLabel& _Duration;
    Slider& _ProgressBar;
    MediaPlayer* _Player = nullptr;
    float _VideoDuration = 0;
    Subscription<std::int64_t> _TimeSubscription;
    Subscription<> _ClickSubscription;
};

}
