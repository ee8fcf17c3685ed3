/*
 * Ties one screen, two buttons and one moving image, all held by reference and owned elsewhere, to
 * the BaseAppState cycle of Init, EnterState and ExitState.
 */
#pragma once

#include "app/base_app_state.h"
#include "platform/core/event.h"
#include "platform/core/geometry.h"

namespace orvane {

class Button;
class HomeScreen;
class RectTransform;

// The state the app enters once its content is loaded and to which every other state returns.
class HomeState final : public BaseAppState {
public:
    HomeState(class HomeScreen& homeScreen, Button& concertButton, Button& aboutButton, RectTransform& earth);

    void Init(AppStateController& appStateController, ContentController& contentController) override;
    void EnterState() override;
    void ExitState() override;
    std::string TypeName() const override { return "HomeState"; }

    // The class keyword is needed because the member has the same name as its type.
    class HomeScreen& HomeScreen;
    Button& ConcertButton;
    Button& AboutButton;

private:
    void _OnConcertClick();
    void _OnAboutClick();
    void _OnScreenHidden();
    void _OnDeviceTilt(Vec2 newPosition);

    RectTransform& _Earth;
    // Filled on entry and reset once the screen is hidden.
    Subscription<Vec2> _TiltSubscription;
};

}
