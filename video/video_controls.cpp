/*
 * Connects the transport bar to a player in both directions: clicks, drags and scrubs become Play,
 * Pause and SetTime calls, and the player's time events refresh the two labels. Init supplies the
 * player, and before it the handlers leave playback alone. The play/pause icon follows clicks and
 * SetPlaying, not player events.
 */
#include "video/video_controls.h"

#include "platform/core/log.h"
#include "platform/kinds/media_player.h"
#include "platform/kinds/services.h"
#include "platform/core/tween.h"
#include "platform/core/ui.h"
#include "video/play_pause_button.h"

#include <cstdio>

namespace orvane {

namespace {
constexpr double FADE_SECONDS = 0.5;
}

VideoControls::VideoControls(Services& services, Panel& canvas, PlayPauseButton& playPause, TextLabel& currentTime,
    TextLabel& duration, Slider& progressBar)
    : _Services(services)
    , _Canvas(canvas)
    , _PlayPause(playPause)
    , _CurrentTime(currentTime)
    , _Duration(duration)
    , _ProgressBar(progressBar)
{
}

void VideoControls::Init(MediaPlayer& player)
{
    // Compared before _Player is overwritten below; in the other order a new player would never be
    // subscribed.
    if (_Player != &player)
        _TimeSubscription = Subscription<std::int64_t>(player.OnTimeChanged, [this](std::int64_t time) { _OnPlayerTimeChange(time); });
    _Player = &player;
    if (!_ClickSubscription.IsActive())
        _ClickSubscription = Subscription<>(_PlayPause.GetButton().OnClick, [this] { _OnPlayPauseClick(); });
    _Canvas.SetAlpha(0);
}

void VideoControls::Show() { _Services.tweener.Fade(_Canvas, 1, FADE_SECONDS); }

void VideoControls::Hide() { _Services.tweener.Fade(_Canvas, 0, FADE_SECONDS); }

void VideoControls::SetPlaying(bool playing) { _PlayPause.TogglePlayPause(playing); }

void VideoControls::OnDragStart()
{
    if (_Player)
        _Player->Pause();
}

void VideoControls::OnDragEnd()
{
    if (_Player)
        _Player->Play();
}

// The value is a fraction of the length: 0.25 of a 200000 ms video seeks to 50000 ms. Without a
// playback engine the stored duration becomes 0 and no seek is made.
void VideoControls::_OnVideoScrub(float value)
{
    bool engine = _Player && _Player->HasPlaybackEngine();
    _VideoDuration = engine ? static_cast<float>(_Player->Length()) : 0.0f;
    if (engine)
        _Player->SetTime(static_cast<std::int64_t>(static_cast<double>(_VideoDuration) * value));
}

void VideoControls::_OnPlayPauseClick()
{
    DebugLog::Info("toggle play pause");
    if (!_Player)
        return;
    if (_Player->IsPlaying()) {
        _PlayPause.TogglePlayPause(false);
        _Player->Pause();
    } else {
        _PlayPause.TogglePlayPause(true);
        _Player->Play();
    }
}

void VideoControls::_OnPlayerTimeChange(std::int64_t currentTime)
{
    std::int64_t length = _Player && _Player->HasPlaybackEngine() ? _Player->Length() : 0;
    _CurrentTime.SetText(FormatTime(currentTime));
    _Duration.SetText(FormatTime(length));
}

std::string VideoControls::FormatTime(std::int64_t milliseconds)
{
    // A position before the start (a player's transient report) reads as the start.
    std::int64_t totalSeconds = milliseconds > 0 ? milliseconds / 1000 : 0;
    // For example 3725000 ms is 3725 s, or 62 minutes and 5 seconds; 62 % 60 leaves 2, so the text
    // is "02:05".
    int minutes = static_cast<int>(totalSeconds / 60 % 60);
    int seconds = static_cast<int>(totalSeconds % 60);
    // Both numbers stay below 60, so five characters and the terminator fit.
    char text[8];
    std::snprintf(text, sizeof text, "%02d:%02d", minutes, seconds);
    return text;
}

}
