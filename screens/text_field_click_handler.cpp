/*
 * Turns taps on one label into opened links. The constructor makes the label's element a tap
 * target and listens to the tree's tap event; _OnPointerClick then finds the link, reports it and
 * opens it, or stops after one log line if there is none.
 */
#include "screens/text_field_click_handler.h"

#include "analytics/analytics_controller.h"
#include "platform/kinds/browser.h"
#include "platform/core/log.h"
#include "platform/core/ui.h"
#include "platform/core/ui_tree.h"

namespace orvane {

TextFieldClickHandler::TextFieldClickHandler(UiTree& ui, TextLabel& label, Browser& browser, AnalyticsController& analyticsController)
    : _Label(label)
    , _Browser(browser)
    , _AnalyticsController(analyticsController)
{
    ui.SetTapTarget(label.Owner(), true);
    _TapSubscription = Subscription<Element&, Vec2>(ui.OnTapped, [this](Element& element, Vec2 point) {
        // The event carries the tapped element, compared by address so that taps elsewhere are
        // ignored.
        if (&element == &_Label.Owner())
            _OnPointerClick(point);
    });
}

void TextFieldClickHandler::_OnPointerClick(Vec2 pointer)
{
    auto link = _Label.FindLinkAt(pointer);
    DebugLog::Info("link click");
    if (!link)
        return;
    DebugLog::Info(*link);
    _AnalyticsController.LogEvent(AnalyticsController::CLICK_EVENT, AnalyticsProperty::WEBSITE_REQUEST, *link);
    _Browser.Open(*link, BrowserOptions { .ShowUrlAsTitle = true });
}

}
