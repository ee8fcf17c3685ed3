/*
 * Fades the home screen in two layers, the screen's canvas and four parts staggered on top of it.
 * On showing, the canvas goes first and its completion starts the parts. On hiding, the parts
 * leave first and the canvas follows after a fixed delay; its completion makes the parts
 * transparent again for the next showing.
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
    _SetPartsAlpha(0);
}

void HomeScreen::Show()
{
    _Element.SetActive(true);
    _Services.tweener.Fade(*_Canvas, 1, SHOW_SECONDS).OnComplete([this] { _OnShown(); });
}

void HomeScreen::_OnShown()
{
    BaseScreen::_OnShown();
    auto& tweener = _Services.tweener;
    tweener.Fade(_OrvaneTitle.Canvas(), 1, PART_IN_SECONDS);
    tweener.Fade(_EarthImage.Canvas(), 1, PART_IN_SECONDS).SetDelay(0.2);
    tweener.Fade(_ConcertButton.Canvas(), 1, PART_IN_SECONDS).SetDelay(0.4);
    // The last part to finish, 0.5 + 1.2 = 1.7 s after the canvas has faded in.
    tweener.Fade(_AboutButton.Canvas(), 1, PART_IN_SECONDS).SetDelay(0.5);
}

void HomeScreen::Hide()
{
    auto& tweener = _Services.tweener;
    tweener.Fade(_OrvaneTitle.Canvas(), 0, PART_OUT_SECONDS);
    tweener.Fade(_EarthImage.Canvas(), 0, PART_OUT_SECONDS).SetDelay(0.2);
    tweener.Fade(_ConcertButton.Canvas(), 0, PART_OUT_SECONDS).SetDelay(0.2);
    tweener.Fade(_AboutButton.Canvas(), 0, PART_OUT_SECONDS).SetDelay(0.3);
    // The last part is gone at 0.3 + 0.5 = 0.8 s, before the canvas starts at 1.0 s and ends at
    // 1.2 s. Longer part fades need a longer HIDE_DELAY, or the canvas would cut them off.
    tweener.Fade(*_Canvas, 0, HIDE_SECONDS).SetDelay(HIDE_DELAY).OnComplete([this] { _OnHidden(); });
}

void HomeScreen::_OnHidden()
{
    _SetPartsAlpha(0);
    BaseScreen::_OnHidden();
}

void HomeScreen::_SetPartsAlpha(float alpha)
{
    for (auto* part : { &_OrvaneTitle, &_ConcertButton, &_AboutButton, &_EarthImage })
        part->Canvas().SetAlpha(alpha);
}

}
