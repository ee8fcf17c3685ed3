#pragma once

#include "app/base_app_state.h"
#include "platform/core/event.h"
#include "platform/core/geometry.h"

namespace orvane {

class Button;
class ConcertStartScreen;
class RectTransform;
class VideoCanvas;

// The state between Home and the concert video: its start screen, the play button that hands the
// local concert video to the full-screen canvas, and the way back to Home once the canvas is hidden.
class ConcertExperienceState final : public BaseAppState {
public:
    static constexpr const char* CONCERT_VIDEO_PATH = "file:///star_field_fly_v03.mp4";

    // `closeButton` is the video canvas' close button: its tap is reported here as well.
    ConcertExperienceState(class ConcertStartScreen& concertStartScreen, Button& playButton, Button& closeButton,
        VideoCanvas& videoModule, RectTransform& jupiter);

    void Init(AppStateController& appStateController, ContentController& contentController) override;
    void EnterState() override;
    void ExitState() override;
    std::string TypeName() const override { return "ConcertExperienceState"; }

    class ConcertStartScreen& ConcertStartScreen;
    Button& PlayButton;
    Button& CloseButton;

private:
    void _OnPlayClick();
    void _OnScreenHidden();
    void _OnVideoHidden();
    void _OnCloseClick();
    void _OnDeviceTilt(Vec2 newPosition);

    VideoCanvas& _VideoModule;
    RectTransform& _Jupiter;
    Subscription<Vec2> _TiltSubscription;
};

}
