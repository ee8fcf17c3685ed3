#include "screens/info_overlay.h"

#include "content/rich_text_converter.h"
#include "platform/core/device.h"
#include "platform/core/log.h"
#include "platform/kinds/services.h"
#include "platform/core/tween.h"
#include "platform/core/ui.h"

#include <algorithm>

namespace orvane {

namespace {
constexpr double TITLE_SHOW_SECONDS = 0.6;
constexpr double TITLE_SHOW_DELAY = 0.4;
constexpr double CONTENT_SHOW_SECONDS = 0.6;
constexpr double CONTENT_SHOW_DELAY = 0.5;
constexpr double BUTTON_SHOW_SECONDS = 0.5;
constexpr double HIDE_SECONDS = 0.3;
constexpr double CONTENT_HIDE_DELAY = 0.1;
constexpr double BUTTON_HIDE_DELAY = 0.2;
}

InfoOverlay::InfoOverlay(Services& services, Element& element, TextLabel& title, TextLabel& content, Panel& titleCanvas,
    Panel& contentCanvas, RectTransform& rectTransform, Button& hideButton, Panel& buttonCanvas, ScrollView& scroller)
    : _Services(services)
    , _Element(element)
    , _Title(title)
    , _Content(content)
    , _TitleCanvas(titleCanvas)
    , _ContentCanvas(contentCanvas)
    , _RectTransform(rectTransform)
    , _HideButton(hideButton)
    , _ButtonCanvas(buttonCanvas)
    , _Scroller(scroller)
{
}

// One screen height below the resting place. Offsets are layout units while the screen's height is
// in pixels: on a screen of fewer pixels than the layout is tall (any window smaller than the
// phone's), the pixel height alone leaves the top of the sheet in view over the buttons, so the
// sheet moves at least the height of the area it stretches over.
float InfoOverlay::_HiddenOffset() const
{
    float distance = static_cast<float>(_Services.device.Screen().height);
    if (const Element* area = _RectTransform.Owner().Parent())
        distance = std::max(distance, area->Rect().Size().y);
    return -distance;
}

void InfoOverlay::_SetOffset(float y) { _RectTransform.SetOffsetMax({ 0, y }); }

void InfoOverlay::Init()
{
    _Element.SetActive(false);
    _SetOffset(_HiddenOffset());
    _TitleCanvas.SetAlpha(0);
    _ContentCanvas.SetAlpha(0);
    _HideButton.OnClick.Subscribe([this] { Hide(); });
    _ButtonCanvas.SetAlpha(0);
}

void InfoOverlay::Show(const std::string& title, const std::string& content)
{
    _Title.SetText(title);
    // A description the unescape step refuses is still converted, without that step, and shown.
    auto converted = RichTextConverter::Convert(content);
    DebugLog::Info(content);
    DebugLog::Info(converted.Html);
    _Content.SetText(converted.Text);
    _Element.SetActive(true);
    auto& tweener = _Services.tweener;
    tweener.Fade(_TitleCanvas, 1, TITLE_SHOW_SECONDS).SetDelay(TITLE_SHOW_DELAY);
    tweener.Fade(_ContentCanvas, 1, CONTENT_SHOW_SECONDS).SetDelay(CONTENT_SHOW_DELAY);
    tweener
        .To(
            &_RectTransform, [this] { return _RectTransform.OffsetMax().y; }, [this](float y) { _SetOffset(y); }, 0.0f,
            SLIDE_IN_SECONDS)
        .SetEase(Ease::OutExpo)
        .OnComplete([this] { _Services.tweener.Fade(_ButtonCanvas, 1, BUTTON_SHOW_SECONDS); });
}

void InfoOverlay::Hide()
{
    auto& tweener = _Services.tweener;
    tweener.Fade(_TitleCanvas, 0, HIDE_SECONDS);
    tweener.Fade(_ContentCanvas, 0, HIDE_SECONDS).SetDelay(CONTENT_HIDE_DELAY);
    tweener.Fade(_ButtonCanvas, 0, HIDE_SECONDS).SetDelay(BUTTON_HIDE_DELAY);
    tweener
        .To(
            &_RectTransform, [this] { return _RectTransform.OffsetMax().y; }, [this](float y) { _SetOffset(y); },
            _HiddenOffset(), SLIDE_OUT_SECONDS)
        .SetDelay(SLIDE_OUT_DELAY)
        .SetEase(Ease::OutExpo)
        .OnComplete([this] {
            _Scroller.SetVerticalNormalizedPosition(1);
            OnInfoHidden.Raise();
        });
}

}
