#include "screens/no_connection_screen.h"

#include "platform/kinds/services.h"
#include "platform/core/tween.h"
#include "platform/core/ui.h"

namespace orvane {

namespace {
constexpr double FADE_SECONDS = 0.4;
}

NoConnectionScreen::NoConnectionScreen(Services& services, Button& gotItButton, Panel& canvas)
    : _Services(services)
    , _GotItButton(gotItButton)
    , _Canvas(canvas)
{
}

void NoConnectionScreen::Init()
{
    _GotItButton.OnClick.Subscribe([this] { _OnGotItClick(); });
    _Canvas.SetAlpha(0);
    _Canvas.Owner().SetActive(false);
}

void NoConnectionScreen::Show()
{
    // A hide still fading would deactivate the screen just shown (a retry that fails at once after
    // the got-it tap), leaving nothing to tap.
    _Services.tweener.Cancel(&_Canvas);
    _Canvas.Owner().SetActive(true);
    _Services.tweener.Fade(_Canvas, 1, FADE_SECONDS);
}

void NoConnectionScreen::Hide()
{
    _Services.tweener.Fade(_Canvas, 0, FADE_SECONDS).OnComplete([this] { _Canvas.Owner().SetActive(false); });
}

void NoConnectionScreen::_OnGotItClick() { Hide(); }

}
