/*
 * Shows the Home screen, moves _Earth with the device's tilt and turns taps on two buttons into
 * transitions. ExitState only hides the screen; the screen's OnHidden then ends the tilt
 * subscription and tells the controller, which enters the next state.
 */
#include "app/home_state.h"

#include "analytics/analytics_controller.h"
#include "app/app_state_controller.h"
#include "platform/core/log.h"
#include "platform/core/ui.h"
#include "screens/home_screen.h"

namespace orvane {

HomeState::HomeState(class HomeScreen& homeScreen, Button& concertButton, Button& aboutButton, RectTransform& earth)
    : BaseAppState("HomeState")
    , HomeScreen(homeScreen)
    , ConcertButton(concertButton)
    , AboutButton(aboutButton)
    , _Earth(earth)
{
}

void HomeState::Init(AppStateController& appStateController, ContentController& contentController)
{
    BaseAppState::Init(appStateController, contentController);
    ConcertButton.OnClick.Subscribe([this] { _OnConcertClick(); });
    AboutButton.OnClick.Subscribe([this] { _OnAboutClick(); });
    // Without this subscription the controller would never hear of the exit and would refuse every
    // later transition.
    HomeScreen.OnHidden.Subscribe([this] { _OnScreenHidden(); });
    HomeScreen.Init(appStateController);
}

void HomeState::EnterState()
{
    DebugLog::Info("Home state show");
    HomeScreen.Show();
    _TiltSubscription = Subscription<Vec2>(_AppStateController->OnDeviceTilt, [this](Vec2 position) { _OnDeviceTilt(position); });
    _AppStateController->AnalyticsController()->LogScreen("Home Screen", ScreenClassName(ScreenClass::Home));
}

// The tilt subscription is kept here, so _Earth goes on following the device until OnHidden is
// raised.
void HomeState::ExitState() { HomeScreen.Hide(); }

void HomeState::_OnConcertClick()
{
    // Reported before the transition is requested, so the tap is sent even when the controller
    // drops the request.
    _AppStateController->AnalyticsController()->LogEvent(AnalyticsController::CLICK_EVENT, AnalyticsProperty::SCREEN_REQUEST, AnalyticsValue::CONCERT_EXPERIENCE);
    _AppStateController->TransitionToState(_AppStateController->ConcertState);
}

void HomeState::_OnAboutClick()
{
    _AppStateController->AnalyticsController()->LogEvent(AnalyticsController::CLICK_EVENT, AnalyticsProperty::SCREEN_REQUEST, AnalyticsValue::ABOUT);
    DebugLog::Info("ABout click");
    _AppStateController->TransitionToState(_AppStateController->AboutState);
}

void HomeState::_OnScreenHidden()
{
    // Reset first, since OnStateExit enters the next state before returning, and
    // ConcertExperienceState subscribes to the same event.
    _TiltSubscription.Reset();
    _AppStateController->OnStateExit(this);
}

void HomeState::_OnDeviceTilt(Vec2 newPosition) { _Earth.SetAnchoredPosition(newPosition); }

}
