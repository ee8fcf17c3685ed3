/*
 * Fades the Home screen in two layers, the panel and the four parts on it. Show fades the panel
 * in, and the end of that fade starts the parts through _OnShown. Hide starts the parts at once
 * and the panel after a delay, whose end leads to _OnHidden.
 */
#include "screens/home_screen.h"

#include "platform/kinds/services.h"
#include "platform/core/tween.h"
#include "platform/core/ui.h"

namespace orvane {

namespace {
constexpr double SHOW_SECONDS = 0.1;
constexpr double PART_IN_SECONDS = 1.2;
constexpr double PART_OUT_SECONDS = 0.5;
// Outlasts the parts: the last starts at 0.3 s and is gone at 0.3 + 0.5 = 0.8 s, before the panel
// begins to fade.
constexpr double HIDE_DELAY = 1.0;
constexpr double HIDE_SECONDS = 0.2;
}

HomeScreen::HomeScreen(Services& services, Element& element, TransitionElement title, TransitionElement earth,
    TransitionElement concertButton, TransitionElement aboutButton)
    : BaseScreen(services, element)
    , _OrvaneTitle(title)
    , _EarthImage(earth)
    , _ConcertButton(concertButton)
    , _AboutButton(aboutButton)
{
}

void HomeScreen::Init(AppStateController& appStateController)
{
    BaseScreen::Init(appStateController);
    SetPartsAlpha({ &_OrvaneTitle, &_ConcertButton, &_AboutButton, &_EarthImage }, 0);
}

void HomeScreen::Show()
{
    _Element.SetActive(true);
    _Services.tweener.Fade(*_Canvas, 1, SHOW_SECONDS).OnComplete([this] { _OnShown(); });
}

void HomeScreen::_OnShown()
{
    BaseScreen::_OnShown();
    FadeParts(_Services.tweener, 1, PART_IN_SECONDS, { { &_OrvaneTitle, 0.0 }, { &_EarthImage, 0.2 }, { &_ConcertButton, 0.4 }, { &_AboutButton, 0.5 } });
}

void HomeScreen::Hide()
{
    FadeParts(_Services.tweener, 0, PART_OUT_SECONDS, { { &_OrvaneTitle, 0.0 }, { &_EarthImage, 0.2 }, { &_ConcertButton, 0.2 }, { &_AboutButton, 0.3 } });
    // The panel stays interactive while it fades out.
    _Services.tweener.Fade(*_Canvas, 0, HIDE_SECONDS).SetDelay(HIDE_DELAY).OnComplete([this] { _OnHidden(); });
}

void HomeScreen::_OnHidden()
{
    // Leaves the parts transparent, so the next Show brings in an empty panel first.
    SetPartsAlpha({ &_OrvaneTitle, &_ConcertButton, &_AboutButton, &_EarthImage }, 0);
    BaseScreen::_OnHidden();
}

}
