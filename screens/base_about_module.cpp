/*
 * Gives a module its hidden start, its fades and its reset. Hide leads through the finished fade
 * to _OnHidden, which clears the module before raising OnHidden, so a listener that shows the next
 * module finds this one already inactive.
 */
#include "screens/base_about_module.h"

#include "platform/kinds/services.h"
#include "platform/core/tween.h"
#include "platform/core/ui.h"

namespace orvane {

namespace {
constexpr double SHOW_SECONDS = 0.6;
constexpr double HIDE_SECONDS = 0.4;
}

BaseAboutModule::BaseAboutModule(Services& services, Panel& canvas, ScrollView* scroller)
    : _Services(services)
    , _Canvas(canvas)
    , _Scroller(scroller)
{
    _Canvas.SetAlpha(0);
    _Canvas.Owner().SetActive(false);
}

void BaseAboutModule::Init(AppStateController& appStateController) { _AppStateController = &appStateController; }

void BaseAboutModule::Show()
{
    _Canvas.Owner().SetActive(true);
    _Services.tweener.Fade(_Canvas, 1, SHOW_SECONDS);
}

void BaseAboutModule::Hide()
{
    _Services.tweener.Fade(_Canvas, 0, HIDE_SECONDS).OnComplete([this] { _OnHidden(); });
}

void BaseAboutModule::_OnHidden()
{
    Clear();
    OnHidden.Raise();
}

void BaseAboutModule::Clear()
{
    // Cancelled first: a running fade would overwrite the alpha set next.
    _Services.tweener.Cancel(&_Canvas);
    _Canvas.SetAlpha(0);
    // Modules made without a scroller hold null here.
    if (_Scroller)
        _Scroller->SetVerticalNormalizedPosition(1);
    _Canvas.Owner().SetActive(false);
}

}
