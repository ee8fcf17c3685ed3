/*
 * Sets up a screen's panel and switches its visibility and input. Init creates the panel, so it
 * has to run before Show or Hide; _OnShown and _OnHidden are the end points that fading overrides
 * call when their fade completes.
 */
#include "screens/base_screen.h"

#include "platform/core/ui.h"

namespace orvane {

BaseScreen::BaseScreen(Services& services, Element& element)
    : _Services(services)
    , _Element(element)
{
}

void BaseScreen::Init(AppStateController& appStateController)
{
    _AppStateController = &appStateController;
    _Canvas = &_Element.AddPanel();
    _Canvas->SetInteractive(false);
    _Canvas->SetBlocksInput(false);
    _Canvas->SetAlpha(0);
    _Element.SetActive(false);
}

void BaseScreen::Show()
{
    _Element.SetActive(true);
    _Canvas->SetAlpha(1);
    _OnShown();
}

void BaseScreen::Hide()
{
    _Canvas->SetAlpha(0);
    OnHidden.Raise();
}

void BaseScreen::_OnShown()
{
    // Input is on before the listeners run, so they meet a usable screen.
    _EnableCanvas();
    OnShown.Raise();
}

void BaseScreen::_OnHidden()
{
    _Element.SetActive(false);
    _DisableCanvas();
    OnHidden.Raise();
}

void BaseScreen::_EnableCanvas()
{
    _Canvas->SetInteractive(true);
    _Canvas->SetBlocksInput(true);
}

void BaseScreen::_DisableCanvas()
{
    _Canvas->SetInteractive(false);
    _Canvas->SetBlocksInput(false);
}

}
