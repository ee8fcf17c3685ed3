/*
 * Switches screens by way of their own events. LoadScreen stores the target as pending and hides
 * the current screen; the hidden event then shows the target, and the shown event makes it
 * current. SetScreens has to come first, since it supplies both the list for the name lookup and
 * the subscriptions.
 */
#include "screens/screen_controller.h"

#include "platform/core/log.h"
#include "platform/core/ui.h"
#include "screens/base_screen.h"

namespace orvane {

void ScreenController::SetScreens(std::vector<BaseScreen*> screens)
{
    _Screens = std::move(screens);
    for (auto* screen : _Screens) {
        screen->OnShown.Subscribe([this] { _OnScreenShown(); });
        screen->OnHidden.Subscribe([this] { _OnScreenHidden(); });
    }
}

void ScreenController::LoadScreen(const std::string& screen)
{
    _PendingScreen = _GetScreenByName(screen);
    DebugLog::Info("load screen");
    // With no current screen there is no hidden event to wait for, so the target is shown at once.
    if (_CurrentScreen) {
        DebugLog::Info("hide current screen");
        _CurrentScreen->Hide();
    } else if (_PendingScreen) {
        _PendingScreen->Show();
    }
}

BaseScreen* ScreenController::_GetScreenByName(const std::string& targetScreen) const
{
    for (auto* screen : _Screens)
        if (screen->Owner().Name() == targetScreen)
            return screen;
    // After an unknown name the current screen is still hidden, and nothing is shown in its place.
    return nullptr;
}

void ScreenController::_OnScreenShown()
{
    DebugLog::Info("On screen shown");
    _CurrentScreen = _PendingScreen;
    _PendingScreen = nullptr;
}

void ScreenController::_OnScreenHidden()
{
    DebugLog::Info("On screen hidden");
    DebugLog::Info(_PendingScreen ? _PendingScreen->Owner().Name() : std::string(DebugLog::NULL_TEXT));
    if (_PendingScreen)
        _PendingScreen->Show();
}

}
