/*
 * Takes the video view through showing, playing and closing, as a chain of fades, timers and
 * player events. Show fades the canvas in and starts playback, at once or when the player is
 * prepared. A close click or the end of playback fades the picture out and leads to Hide, which
 * turns the screen back and ends in _OnHidden. Meanwhile the frame handler counts down to hide the
 * close button. Init must come before the first Show, because it subscribes the click and frame
 * handlers.
 */
#include "video/video_canvas.h"

#include "analytics/analytics_controller.h"
#include "platform/core/device.h"
#include "platform/core/log.h"
#include "platform/kinds/media_player.h"
#include "platform/kinds/services.h"
#include "platform/core/tween.h"
#include "platform/core/ui.h"
#include "video/video_controls.h"

namespace orvane {

namespace {
constexpr double FADE_SECONDS = 0.5;
constexpr double DISPLAY_IN_DELAY = 1.0;
constexpr double DISPLAY_SHOWN_SECONDS = 0.9;
constexpr double END_FADE_DELAY = 1.0;
constexpr double DISPLAY_OUT_SECONDS = 0.9;
constexpr double LATE_HIDE_SECONDS = 1.0;
}

VideoCanvas::VideoCanvas(Services& services, MediaPlayer& mediaPlayer, Button& closeButton, Panel& canvas,
    Panel& videoDisplay, VideoControls& videoControls, AnalyticsController& analyticsController)
    : _Services(services)
    , _MediaPlayer(mediaPlayer)
    , _CloseButton(closeButton)
    , _Canvas(canvas)
    , _VideoDisplay(videoDisplay)
    , _VideoControls(videoControls)
    , _AnalyticsController(analyticsController)
{
}

void VideoCanvas::Init()
{
    _VideoDisplay.SetAlpha(0);
    _Canvas.SetAlpha(0);
    _Canvas.SetInteractive(false);
    _Canvas.SetBlocksInput(false);
    _CloseButton.OnClick.Subscribe([this] { _OnCloseClick(); });
    _CurrentTimeOut = CONTROLS_TIMEOUT;
    _FrameSubscription = Subscription<double>(_Services.loop.OnFrame, [this](double deltaTime) { _OnFrame(deltaTime); });
    // The condition holds while the countdown has work to do: the canvas is active and the close
    // button has not been hidden yet.
    _FramesWhileCounting = FrameWant(_Services.loop, [this] { return _Canvas.Owner().ActiveInHierarchy() && !_ControlsHidden; });
}

void VideoCanvas::Show(const std::string& videoPath, bool usePrepare, bool usePlayer)
{
    DebugLog::Info("VideoCanvas.Show()");
    // The last hide's late clean-up must not deactivate the view that is shown now.
    _Services.loop.Cancel(_LateHideTimer);
    _VideoDisplay.SetAlpha(0);
    Panel& closePanel = *_CloseButton.Owner().GetPanel();
    closePanel.SetAlpha(0);
    _Services.tweener.Fade(closePanel, 1, FADE_SECONDS);
    _Services.device.SetScreenSleep(SleepTimeout::NeverSleep);
    _VideoControls.Init(_MediaPlayer);
    _VideoControls.Canvas().Owner().SetActive(usePlayer);
    _Canvas.SetInteractive(true);
    _Canvas.SetBlocksInput(true);
    _Canvas.Owner().SetActive(true);
    _MediaPlayer.SetPath(videoPath);
    _EndReachedSubscription = Subscription<>(_MediaPlayer.OnStopped, [this] { _OnPlayerEndReached(); });
    DebugLog::Info(std::string("use prepare: ") + (usePrepare ? "True" : "False"));
    if (usePrepare) {
        // Subscribed before Prepare(), so an event raised during that call is not missed.
        _PreparedSubscription = Subscription<int, int>(_MediaPlayer.OnPrepared, [this](int width, int height) { OnPlayerPrepared(width, height); });
        _MediaPlayer.Prepare();
    } else {
        OnPlayerPrepared(0, 0);
    }
    _AnalyticsController.LogScreen("Concert Experience Video", ScreenClassName(ScreenClass::ConcertExperience));
    _Services.tweener.Fade(_Canvas, 1, FADE_SECONDS).OnComplete([this] { _OnShown(); });
}

void VideoCanvas::OnPlayerPrepared(int, int)
{
    _PreparedSubscription.Reset();
    _MediaPlayer.Play();
    _VideoControls.SetPlaying(true);
    _VideoControls.Show();
    // This fade and the one in _OnShown both aim at alpha 1, so the picture ends up visible
    // whether the player is prepared before or after the canvas has faded in.
    _Services.tweener.Fade(_VideoDisplay, 1, FADE_SECONDS).SetDelay(DISPLAY_IN_DELAY);
}

void VideoCanvas::_OnShown()
{
    _Services.device.SetOrientation(ScreenOrientation::LandscapeLeft);
    _Services.tweener.Fade(_VideoDisplay, 1, DISPLAY_SHOWN_SECONDS);
}

void VideoCanvas::_OnFrame(double deltaTime)
{
    if (!_Canvas.Owner().ActiveInHierarchy())
        return;
    Device& device = _Services.device;
    // Input restarts the full time-out on every frame it is seen, so a held finger keeps the
    // button visible.
    if (device.WasKeyPressed("space") || device.TouchCount() > 0) {
        _CurrentTimeOut = CONTROLS_TIMEOUT;
        if (_ControlsHidden) {
            _ControlsHidden = false;
            DebugLog::Info("Controls timeout: show controls");
            _Services.tweener.Fade(*_CloseButton.Owner().GetPanel(), 1, FADE_SECONDS);
        }
    } else if (_CurrentTimeOut < 0) {
        if (!_ControlsHidden) {
            DebugLog::Info("Controls timeout: hide controls");
            _Services.tweener.Fade(*_CloseButton.Owner().GetPanel(), 0, FADE_SECONDS);
            _ControlsHidden = true;
        }
    } else {
        _CurrentTimeOut -= static_cast<float>(deltaTime);
    }
}

void VideoCanvas::_OnCloseClick()
{
    if (_MediaPlayer.IsPlaying())
        _MediaPlayer.Stop();
    _Services.tweener.Fade(_VideoDisplay, 0, FADE_SECONDS).OnComplete([this] { Hide(); });
}

void VideoCanvas::_OnPlayerEndReached()
{
    // Dropped first, so the Stop() in Hide does not lead back here.
    _EndReachedSubscription.Reset();
    _Services.tweener.Fade(_VideoDisplay, 0, FADE_SECONDS).SetDelay(END_FADE_DELAY).OnComplete([this] { Hide(); });
    // Raised at once, while the view is still active: the fade above reaches Hide about 1.5 s
    // later (1.0 delay plus 0.5 fade).
    OnHidden.Raise();
}

void VideoCanvas::Hide()
{
    _MediaPlayer.Stop();
    // Dropped after Stop(), so a stop reported during that call still reaches _OnPlayerEndReached
    // if it is subscribed.
    _EndReachedSubscription.Reset();
    _PreparedSubscription.Reset();
    _Services.tweener.Fade(*_CloseButton.Owner().GetPanel(), 0, FADE_SECONDS);
    // The screen turns when the picture has gone, 0.9 s after the call, and the canvas then fades
    // for 0.5 s, so _OnHidden follows at about 1.4 s if no other fade interferes.
    _Services.tweener.Fade(_VideoDisplay, 0, DISPLAY_OUT_SECONDS).OnComplete([this] {
        _Services.device.SetOrientation(ScreenOrientation::Portrait);
        _Services.tweener.Fade(_Canvas, 0, FADE_SECONDS).OnComplete([this] { _OnHidden(); });
    });
}

void VideoCanvas::_OnHidden()
{
    if (_MediaPlayer.HasPlaybackEngine())
        _MediaPlayer.SetTime(0);
    _HideObject();
    _Services.loop.Cancel(_LateHideTimer);
    // Hides the object a second time after 1 s. Show cancels this timer through its id, and the
    // callback sets the id back to 0 because the timer has then run.
    _LateHideTimer = _Services.loop.Delay(LATE_HIDE_SECONDS, [this] {
        _LateHideTimer = 0;
        _HideObject();
    });
    // The screen is kept awake from Show until here, through the whole fade-out.
    _Services.device.SetScreenSleep(SleepTimeout::SystemSetting);
}

void VideoCanvas::_HideObject()
{
    _VideoDisplay.SetAlpha(0);
    // With the owner inactive, _OnFrame returns early and the countdown stands still.
    _Canvas.Owner().SetActive(false);
}

}
