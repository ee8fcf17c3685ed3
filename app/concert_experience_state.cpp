/*
 * Runs the concert start screen and hands playback to the video canvas. During a visit the
 * device's tilt moves _Jupiter; when the canvas is hidden, the controller is asked for Home and in
 * turn calls ExitState. Unlike HomeState and AboutState, this state reports its exit at once
 * instead of waiting for its screen's OnHidden.
 */
#include "app/concert_experience_state.h"

#include "analytics/analytics_controller.h"
#include "app/app_state_controller.h"
#include "platform/core/ui.h"
#include "screens/concert_start_screen.h"
#include "video/video_canvas.h"

namespace orvane {

ConcertExperienceState::ConcertExperienceState(class ConcertStartScreen& concertStartScreen, Button& playButton,
    Button& closeButton, VideoCanvas& videoModule, RectTransform& jupiter)
    : BaseAppState("ConcertExperienceState")
    , ConcertStartScreen(concertStartScreen)
    , PlayButton(playButton)
    , CloseButton(closeButton)
    , _VideoModule(videoModule)
    , _Jupiter(jupiter)
{
}

void ConcertExperienceState::Init(AppStateController& appStateController, ContentController& contentController)
{
    BaseAppState::Init(appStateController, contentController);
    ConcertStartScreen.Init(appStateController);
    _VideoModule.Init();
    _VideoModule.OnHidden.Subscribe([this] { _OnVideoHidden(); });
    PlayButton.OnClick.Subscribe([this] { _OnPlayClick(); });
    CloseButton.OnClick.Subscribe([this] { _OnCloseClick(); });
}

void ConcertExperienceState::EnterState()
{
    ConcertStartScreen.Show();
    // Holding the subscription in a member ties it to the visit: it starts here and
    // _OnScreenHidden resets it. With no subscriber left, the controller stops reading the
    // attitude.
    _TiltSubscription = Subscription<Vec2>(_AppStateController->OnDeviceTilt, [this](Vec2 position) { _OnDeviceTilt(position); });
    _AppStateController->AnalyticsController()->LogScreen("Concert Experience Start Screen", ScreenClassName(ScreenClass::ConcertExperience));
}

void ConcertExperienceState::ExitState()
{
    ConcertStartScreen.Hide();
    // The next state comes in while the start screen fades out.
    _OnScreenHidden();
}

void ConcertExperienceState::_OnPlayClick()
{
    _AppStateController->AnalyticsController()->LogEvent(AnalyticsController::CLICK_EVENT, AnalyticsProperty::SCREEN_REQUEST, AnalyticsValue::CONCERT_VIDEO);
    _VideoModule.Show(CONCERT_VIDEO_PATH, false, false);
}

void ConcertExperienceState::_OnScreenHidden()
{
    // Released first, because OnStateExit runs the next state's EnterState before it returns.
    _TiltSubscription.Reset();
    _AppStateController->OnStateExit(this);
}

void ConcertExperienceState::_OnVideoHidden() { _AppStateController->TransitionToState(_AppStateController->HomeState); }

void ConcertExperienceState::_OnDeviceTilt(Vec2 newPosition) { _Jupiter.SetAnchoredPosition(newPosition); }

// Only reports the tap; the way back to Home follows from the canvas' OnHidden.
void ConcertExperienceState::_OnCloseClick()
{
    _AppStateController->AnalyticsController()->LogEvent(AnalyticsController::CLICK_EVENT, AnalyticsProperty::SCREEN_REQUEST, AnalyticsValue::CLOSE_VIDEO);
}

}
