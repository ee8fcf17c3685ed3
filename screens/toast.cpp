/*
 * Shows one message at a time. Show fades the panel in and sets a timer, whose _Hide fades it out
 * and deactivates it. The timer and the fade-out both capture this, so the destructor cancels
 * them.
 */
#include "screens/toast.h"

#include "platform/kinds/services.h"
#include "platform/core/tween.h"
#include "platform/core/ui.h"

namespace orvane {

Toast::Toast(Services& services, Panel& canvas, TextLabel& message)
    : _Services(services)
    , _Canvas(canvas)
    , _Message(message)
{
    _Canvas.SetAlpha(0);
    _Canvas.SetInteractive(false);
    _Canvas.SetBlocksInput(false);
    _Canvas.Owner().SetActive(false);
}

Toast::~Toast()
{
    _Services.loop.Cancel(_HideTimer);
    _Services.tweener.Cancel(&_Canvas);
}

void Toast::Show(std::string message)
{
    _Message.SetText(std::move(message));
    _Canvas.Owner().SetActive(true);
    // A fade-out under way would deactivate the new message at its end.
    _Services.tweener.Cancel(&_Canvas);
    _Services.tweener.Fade(_Canvas, 1, FADE_SECONDS);
    _Services.loop.Cancel(_HideTimer);
    // Counted from the start of the fade-in: 0.25 + 3.5 = 3.75 seconds until the fade-out begins.
    _HideTimer = _Services.loop.Delay(FADE_SECONDS + SHOWN_SECONDS, [this] { _Hide(); });
}

void Toast::_Hide()
{
    _Services.tweener.Fade(_Canvas, 0, FADE_SECONDS).OnComplete([this] { _Canvas.Owner().SetActive(false); });
}

}
