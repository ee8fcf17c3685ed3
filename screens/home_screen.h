#pragma once

#include "screens/base_screen.h"
#include "screens/transition_element.h"

namespace orvane {

// The Home screen: title, earth and two buttons, brought in and out one after the other.
class HomeScreen final : public BaseScreen {
public:
    HomeScreen(Services& services, Element& element, TransitionElement title, TransitionElement earth,
        TransitionElement concertButton, TransitionElement aboutButton);

    void Init(AppStateController& appStateController) override;
    void Show() override;
    void Hide() override;

protected:
    void _OnShown() override;
    void _OnHidden() override;

private:
    TransitionElement _OrvaneTitle;
    TransitionElement _EarthImage;
    TransitionElement _ConcertButton;
    TransitionElement _AboutButton;
};

}
