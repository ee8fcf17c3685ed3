/*
 * Fades a panel in and out around a spinner that turns without end. Init leaves the panel
 * transparent, deaf to input and inactive; Show activates it before fading, and Hide undoes this
 * only when its own fade is over.
 */
#include "screens/load_screen.h"

#include "platform/core/log.h"
#include "platform/kinds/services.h"
#include "platform/core/tween.h"
#include "platform/core/ui.h"

namespace orvane {

namespace {
constexpr double FADE_SECONDS = 0.2;
// 359 rather than 360 degrees a turn: each turn restarts from the starting angle.
constexpr float SPINNER_DEGREES = 359;
constexpr double SPINNER_SECONDS = 1.0;
}

LoadScreen::LoadScreen(Services& services, Panel& canvas, RectTransform& rotator)
    : _Services(services)
    , _Canvas(canvas)
    , _Rotator(rotator)
{
}

void LoadScreen::Init()
{
    _Canvas.SetAlpha(0);
    _Canvas.SetInteractive(false);
    _Canvas.SetBlocksInput(false);
    _Canvas.Owner().SetActive(false);
}

void LoadScreen::Show()
{
    DebugLog::Info("Load screen sbhow");
    _Canvas.Owner().SetActive(true);
    _Services.tweener.RotateBy(_Rotator, SPINNER_DEGREES, SPINNER_SECONDS).SetLoops(-1);
    _Services.tweener.Fade(_Canvas, 1, FADE_SECONDS).OnComplete([this] {
        // Input is taken from the end of the fade-in, 0.2 seconds after Show, not during it.
        _Canvas.SetInteractive(true);
        _Canvas.SetBlocksInput(true);
    });
}

void LoadScreen::Hide()
{
    _Services.tweener.Fade(_Canvas, 0, FADE_SECONDS).OnComplete([this] {
        _Canvas.SetInteractive(false);
        _Canvas.SetBlocksInput(false);
        _Canvas.Owner().SetActive(false);
        // The spin loops with -1 and never completes by itself, so it has to be cancelled here.
        _Services.tweener.Cancel(&_Rotator);
    });
}

}
