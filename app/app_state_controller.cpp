/*
 * Brings the app up and then switches states one at a time. Awake wires the back button, the
 * connection event and the tilt event; Init prepares the services, states and start-up screens and
 * begins the first content load, whose success leads to Home. A switch runs from TransitionToState
 * through the current state's ExitState to OnStateExit and _ShowNextState, with _PendingState
 * carrying the target and _IsPerformingTransition blocking other requests meanwhile.
 */
#include "app/app_state_controller.h"

#include "analytics/analytics_controller.h"
#include "app/base_app_state.h"
#include "app/content_load_retry.h"
#include "app/orvane_app.h"
#include "content/connection_utility.h"
#include "content/content_controller.h"
#include "platform/core/device.h"
#include "platform/core/frame_loop.h"
#include "platform/core/log.h"
#include "platform/kinds/services.h"
#include "platform/core/ui.h"
#include "screens/load_screen.h"
#include "screens/no_connection_screen.h"

namespace orvane {

namespace {

std::string DebugText(const BaseAppState* state) { return state ? state->DebugText() : std::string(DebugLog::NULL_TEXT); }

}

AppStateController::AppStateController(Services& services)
    : _Services(services)
{
}

AppStateController::~AppStateController() = default;

void AppStateController::Awake()
{
    BackButton->Owner().SetActive(false);
    BackButton->OnClick.Subscribe([this] { _OnBackButtonClick(); });
    auto screen = _Services.device.Screen();
    DebugLog::Info("Screen size: " + std::to_string(screen.width) + "x" + std::to_string(screen.height));
    _ConnectionUtility->OnConnectionChange.Subscribe([this](bool isConnected) { _OnConnectionChange(isConnected); });
    // The tilt event follows the device's attitude each frame while a state listens to it.
    _Services.loop.OnFrame.Subscribe([this](double) {
        if (OnDeviceTilt.SubscriberCount() == 0)
            return;
        auto attitude = _Services.device.Attitude();
        // The axes cross over: attitude y moves the position sideways, attitude x vertically
        // around -180. An attitude of x 0.1 and y 0.2 gives (26, -167).
        OnDeviceTilt.Raise({ attitude.y * 130, attitude.x * 130 - 180 });
    });
}

void AppStateController::Init(OrvaneApp& app, class ContentController& contentController)
{
    _App = &app;
    _ContentController = &contentController;
    contentController.Init();
    _AnalyticsController->Init();
    for (auto* state : { HomeState, AboutState, ConcertState })
        if (state)
            state->Init(*this, contentController);
    _LoadScreen->Init();
    _NoInternetScreen->Init();
    // Both outcomes of a load are subscribed before Begin starts one, so that even an early result
    // finds its handler.
    contentController.OnConnectionFailure.Subscribe([this] { _ConnectionFailure(); });
    contentController.OnContentLoaded.Subscribe([this] { _OnManifestLoaded(); });
    // A first start that found neither the service nor a cache shows the no-connection screen over
    // the load screen and keeps trying; dismissing the screen tries again at once.
    _LoadRetry = std::make_unique<ContentLoadRetry>(_Services.loop, contentController, *_ConnectionUtility);
    _NoInternetScreen->GotItButton().OnClick.Subscribe([this] { _LoadRetry->RetryNow(); });
    _LoadRetry->Begin();
    _LoadScreen->Show();
}

void AppStateController::TransitionToState(BaseAppState* targetState)
{
    DebugLog::Info(DebugLog::BoolText(_IsPerformingTransition));
    DebugLog::Info(DebugText(_CurrentState));
    DebugLog::Info(DebugText(targetState));
    // A request during a transition is dropped, not queued, so a second tap cannot replace the
    // pending target.
    if (_IsPerformingTransition || targetState == _CurrentState || !targetState)
        return;
    DebugLog::Info("Transitioning to State: " + targetState->Name());
    _IsPerformingTransition = true;
    if (_CurrentState) {
        // Set before ExitState, because a state may call OnStateExit before ExitState returns, and
        // that call reads the target from here.
        _PendingState = targetState;
        _CurrentState->ExitState();
    } else {
        _ShowNextState(targetState);
    }
}

void AppStateController::OnStateExit(BaseAppState*)
{
    DebugLog::Info("OnExitState: " + (_PendingState ? _PendingState->Name() : std::string(DebugLog::NULL_TEXT)));
    // _PendingState keeps its value afterwards, so it does not tell whether a transition is
    // running; _IsPerformingTransition does.
    _ShowNextState(_PendingState);
}

void AppStateController::_ShowNextState(BaseAppState* targetState)
{
    DebugLog::Info("Show next state: " + (targetState ? targetState->Name() : std::string(DebugLog::NULL_TEXT)));
    _CurrentState = targetState;
    if (_CurrentState)
        _CurrentState->EnterState();
    // Released after EnterState returns: a transition requested from inside EnterState is still
    // ignored.
    _IsPerformingTransition = false;
    BackButton->Owner().SetActive(_CurrentState && _CurrentState->ShowBackButton);
}

void AppStateController::ShowNoInternet() { _NoInternetScreen->Show(); }

void AppStateController::_OnBackButtonClick() { TransitionToState(HomeState); }

void AppStateController::_OnManifestLoaded()
{
    // A retry that succeeded on its own leaves no no-connection screen over Home.
    if (_NoInternetScreen->Canvas().Owner().ActiveSelf())
        _NoInternetScreen->Hide();
    _LoadScreen->Hide();
    TransitionToState(HomeState);
}

void AppStateController::_ConnectionFailure() { _NoInternetScreen->Show(); }

void AppStateController::_OnConnectionChange(bool) { }

}
