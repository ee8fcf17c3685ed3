#pragma once

#include "platform/core/event.h"
#include "platform/core/geometry.h"

#include <optional>
#include <string>

namespace orvane {

class AnalyticsController;
class Browser;
class Element;
class TextLabel;
class UiTree;

// Makes the links of a rich-text label work: a tap on the label looks up the link under the
// pointer in the label's drawn layout, reports it and opens its address in the in-app browser.
// The label's element becomes a tap target.
class TextFieldClickHandler {
public:
    TextFieldClickHandler(UiTree& ui, TextLabel& label, Browser& browser, AnalyticsController& analyticsController);
    virtual ~TextFieldClickHandler() = default;
    TextFieldClickHandler(const TextFieldClickHandler&) = delete;
    TextFieldClickHandler& operator=(const TextFieldClickHandler&) = delete;

    TextLabel& Label() const { return _Label; }

protected:
    // The tap on the label, at the pointer's screen point.
    virtual void _OnPointerClick(Vec2 pointer);

private:
    TextLabel& _Label;
    Browser& _Browser;
    AnalyticsController& _AnalyticsController;
    Subscription<Element&, Vec2> _TapSubscription;
};

}
