#pragma once

#include "platform/core/event.h"
#include "platform/core/frame_loop.h"

#include <string>

namespace orvane {

class AnalyticsController;
class Button;
class MediaPlayer;
class Panel;
class VideoControls;
struct Services;

// The full-screen video view of the Concert Experience: fades in over the start screen, turns the
// screen to landscape and plays a local video; a close button hides itself after five seconds
// without input. On close or at the end of the video it fades out, turns the screen back to
// portrait and deactivates itself. OnHidden tells the owner that playback has stopped.
class VideoCanvas {
public:
    static constexpr float CONTROLS_TIMEOUT = 5.0f;

    VideoCanvas(Services& services, MediaPlayer& mediaPlayer, Button& closeButton, Panel& canvas, Panel& videoDisplay,
        VideoControls& videoControls, AnalyticsController& analyticsController);

    // Raised when the player reports that playback stopped, at most once per Show.
    Event<> OnHidden;

    void Init();
    void Show(const std::string& videoPath, bool usePrepare, bool usePlayer);
    void Hide();
    // The player's prepared event; the video size is not used.
    void OnPlayerPrepared(int width, int height);

    float CurrentTimeOut() const { return _CurrentTimeOut; }
    bool ControlsHidden() const { return _ControlsHidden; }

private:
    void _OnShown();
    void _OnHidden();
    void _OnCloseClick();
    void _OnPlayerEndReached();
    void _OnFrame(double deltaTime);
    void _HideObject();

    Services& _Services;
    MediaPlayer& _MediaPlayer;
    Button& _CloseButton;
    Panel& _Canvas;
    Panel& _VideoDisplay;
    VideoControls& _VideoControls;
    AnalyticsController& _AnalyticsController;
    float _CurrentTimeOut = CONTROLS_TIMEOUT;
    bool _ControlsHidden = false;

    Subscription<> _EndReachedSubscription;
    Subscription<int, int> _PreparedSubscription;
    Subscription<double> _FrameSubscription;
    // The controls' time-out counts down on frames, also while the video is paused.
    FrameWant _FramesWhileCounting;
    FrameLoop::TimerId _LateHideTimer = 0;
};

}
