#pragma once

#include <string>
#include <vector>

namespace orvane {

class BaseScreen;

// Switches between screens found by element name: hides the current one, then shows the next.
class ScreenController {
public:
    // Scene reference: the screens that can be switched to. Each listed screen's OnShown and
    // OnHidden are subscribed here, so that the current screen is known and hidden before the next.
    void SetScreens(std::vector<BaseScreen*> screens);

    void LoadScreen(const std::string& screen);

    BaseScreen* CurrentScreen() const { return _CurrentScreen; }
    BaseScreen* PendingScreen() const { return _PendingScreen; }

private:
    BaseScreen* _GetScreenByName(const std::string& targetScreen) const;
    void _OnScreenShown();
    void _OnScreenHidden();

    std::vector<BaseScreen*> _Screens;
    BaseScreen* _PendingScreen = nullptr;
    BaseScreen* _CurrentScreen = nullptr;
};

}
