#include "platform/core/input_router.h"

#include "platform/core/device.h"
#include "platform/core/pager.h"
#include "platform/core/ui.h"

#include <algorithm>

// The keyboard's and the wheel's half of the input router: what a key does, by where the focus is
// and what is on screen.
namespace orvane {

namespace {

bool IsBackKey(const std::string& key) { return key == "escape" || key == "backspace" || key == "back"; }

bool Shown(const Element& element)
{
    for (auto* e = &element; e; e = e->Parent())
        if (!e->ActiveSelf() || (e->GetPanel() && e->GetPanel()->Alpha() <= 0))
            return false;
    return true;
}

}

void InputRouter::PressKey(const std::string& key)
{
    if (_Device)
        _Device->PressKey(key);
    auto* focusedSlider = _Focused ? _Focused->GetSlider() : nullptr;
    if (IsBackKey(key))
        _Back();
    else if (key == "ctrl+q" || key == "ctrl+w")
        OnCloseRequested.Raise();
    else if (key == "tab")
        _MoveFocus(1);
    else if (key == "shift+tab")
        _MoveFocus(-1);
    else if ((key == "return" || key == "space") && _Focused && _Focused->GetButton() && _Tappable(*_Focused))
        _TapCentre(*_Focused);
    else if (focusedSlider && (key == "up" || key == "right"))
        _StepSlider(*focusedSlider, 1);
    else if (focusedSlider && (key == "down" || key == "left"))
        _StepSlider(*focusedSlider, -1);
    else if (key == "left" || key == "right") {
        if (auto* pager = _PagerOnScreen())
            _TurnPage(*pager, key == "right" ? 1 : -1);
    } else
        _ScrollKey(key);
}

void InputRouter::_StepSlider(Slider& slider, float steps)
{
    float range = slider.MaxValue() - slider.MinValue();
    slider.SetValue(std::clamp(slider.Value() + steps * SLIDER_STEP * range, slider.MinValue(), slider.MaxValue()));
}

void InputRouter::_TurnPage(SwipePager& pager, int step)
{
    if (pager.PageCount() == 0 || pager.IsDragging())
        return;
    // From where a running move ends, so that quick presses go page by page.
    int next = std::clamp(pager.TargetPage() + step, 0, pager.PageCount() - 1);
    if (next != pager.TargetPage())
        pager.GoToPage(next);
}

SwipePager* InputRouter::_PagerOnScreen() const
{
    for (auto it = _PagerAreas.rbegin(); it != _PagerAreas.rend(); ++it)
        if (Shown(*it->area) && _Takes(*it->area, it->area->Rect().WorldRect().Center()))
            return it->pager;
    return nullptr;
}

// The topmost scroll view that shows and that a finger could reach at its middle.
ScrollView* InputRouter::_ScrollOnScreen() const
{
    ScrollView* found = nullptr;
    for (auto* element : _Tree.DrawOrder())
        if (element->GetScroll() && Shown(*element) && _Takes(*element, element->Rect().WorldRect().Center()))
            found = element->GetScroll();
    return found;
}

bool InputRouter::_ScrollKey(const std::string& key)
{
    if (key != "pageup" && key != "pagedown" && key != "home" && key != "end")
        return false;
    auto* scroll = _ScrollOnScreen();
    if (!scroll)
        return false;
    if (key == "home")
        scroll->SetVerticalNormalizedPosition(1);
    else if (key == "end")
        scroll->SetVerticalNormalizedPosition(0);
    else {
        // A page is the view's height, less a line, so that the reader keeps their place.
        float page = std::max(scroll->Owner().Rect().WorldRect().height - 100.0f, 100.0f);
        scroll->DragBy(key == "pageup" ? page : -page);
    }
    return true;
}

}
