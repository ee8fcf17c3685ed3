/*
 * Connects the About screen, its navigation bar and the state controller. Entering only shows the
 * screen; its OnShown then requests the About module, and its OnHidden reports the exit so that
 * the next state can come in. Taps and OnShown both go through RequestModule.
 */
#include "app/about_state.h"

#include "analytics/analytics_controller.h"
#include "app/about_nav_bar.h"
#include "app/app_state_controller.h"
#include "screens/about_screen.h"

namespace orvane {

AboutState::AboutState(class AboutScreen& aboutScreen, AboutNavBar& navBar)
    : BaseAppState("AboutState")
    , AboutScreen(aboutScreen)
    , NavBar(navBar)
{
}

void AboutState::Init(AppStateController& appStateController, ContentController& contentController)
{
    BaseAppState::Init(appStateController, contentController);
    // Each call adds subscriptions, so a second Init would report every exit twice.
    AboutScreen.OnHidden.Subscribe([this] { _OnScreenHidden(); });
    AboutScreen.OnShown.Subscribe([this] { _OnScreenShown(); });
    AboutScreen.Init(appStateController);
    NavBar.Init(*this);
}

void AboutState::EnterState() { AboutScreen.Show(); }

void AboutState::ExitState()
{
    AboutScreen.Hide();
    NavBar.Clear();
}

void AboutState::RequestModule(ModuleHandle handle)
{
    NavBar.HighlightActiveNav(handle);
    // Sent on each showing of the screen as well as on taps, because _OnScreenShown comes through
    // here too.
    _AppStateController->AnalyticsController()->LogEvent(AnalyticsController::CLICK_EVENT, AnalyticsProperty::SCREEN_REQUEST, ModuleHandleName(handle));
    AboutScreen.TransitionToModule(handle);
}

void AboutState::_OnScreenShown() { RequestModule(ModuleHandle::About); }

void AboutState::_OnScreenHidden() { _AppStateController->OnStateExit(this); }

}
