#pragma once

#include "platform/core/event.h"

#include <string>

namespace orvane {

class Button;
class Element;
class Panel;
class RectTransform;
class ScrollView;
class TextLabel;
struct Services;

// The information sheet of a gallery image: slides up from below the screen with the item's title
// and its description rendered from Markdown, and slides away on its hide button.
class InfoOverlay {
public:
    static constexpr double SLIDE_IN_SECONDS = 1.8;
    static constexpr double SLIDE_OUT_SECONDS = 1.6;
    static constexpr double SLIDE_OUT_DELAY = 0.1;

    InfoOverlay(Services& services, Element& element, TextLabel& title, TextLabel& content, Panel& titleCanvas,
        Panel& contentCanvas, RectTransform& rectTransform, Button& hideButton, Panel& buttonCanvas, ScrollView& scroller);
    InfoOverlay(const InfoOverlay&) = delete;
    InfoOverlay& operator=(const InfoOverlay&) = delete;

    // Raised when the sheet has slid away.
    Event<> OnInfoHidden;

    void Init();
    // `content` is the description as the manifest holds it, escapes undecoded.
    void Show(const std::string& title, const std::string& content);
    void Hide();

    TextLabel& Title() const { return _Title; }
    TextLabel& Content() const { return _Content; }
    Panel& TitleCanvas() const { return _TitleCanvas; }
    Panel& ContentCanvas() const { return _ContentCanvas; }
    Panel& ButtonCanvas() const { return _ButtonCanvas; }
    RectTransform& Sheet() const { return _RectTransform; }
    ScrollView& Scroller() const { return _Scroller; }

private:
    float _HiddenOffset() const;
    void _SetOffset(float y);

    Services& _Services;
    Element& _Element;
    TextLabel& _Title;
    TextLabel& _Content;
    Panel& _TitleCanvas;
    Panel& _ContentCanvas;
    RectTransform& _RectTransform;
    Button& _HideButton;
    Panel& _ButtonCanvas;
    ScrollView& _Scroller;
};

}
