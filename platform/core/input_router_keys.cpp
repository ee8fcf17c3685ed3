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
    else if ((key == "return" || key == "space") && _FocusedLink)
        _OpenFocusedLink();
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

// What Tab stops at: the buttons and sliders a finger could reach now and, inside them in reading
// order, the links of a label that takes taps, each where the label's layout draws it. Sorted top
// to bottom, then left to right. A faded-out button (the video's hidden close button) would carry
// an unseen ring.
std::vector<InputRouter::_FocusStop> InputRouter::_FocusOrder() const
{
    std::vector<_FocusStop> order;
    for (auto* element : _Tree.DrawOrder()) {
        if (!Shown(*element))
            continue;
        if ((element->GetButton() && _Tappable(*element)) || (element->GetSlider() && _Reachable(*element)))
            order.push_back({ element, std::nullopt, element->Rect().WorldRect() });
        else if (element->GetText())
            for (auto& link : _ReachableLinks(*element))
                order.push_back({ element, link, link.Area });
    }
    std::stable_sort(order.begin(), order.end(), [](const _FocusStop& a, const _FocusStop& b) {
        return a.place.y != b.place.y ? a.place.y < b.place.y : a.place.x < b.place.x;
    });
    return order;
}

// The links of `label` a finger could tap at their middle now: on the screen, not scrolled out of
// their view or covered, and a tap there goes to the label.
std::vector<LinkArea> InputRouter::_ReachableLinks(Element& label) const
{
    auto screen = _Tree.ScreenSize();
    auto rect = label.Rect().WorldRect();
    float left = std::max(rect.x, 0.0f);
    float top = std::max(rect.y, 0.0f);
    float right = std::min(rect.x + rect.width, screen.x);
    float bottom = std::min(rect.y + rect.height, screen.y);
    if (right <= left || bottom <= top)
        return {};
    auto links = label.GetText()->LinkAreas({ left, top, right - left, bottom - top });
    std::erase_if(links, [&](const LinkArea& link) {
        auto centre = link.Area.Center();
        auto found = _Tree.FindTap(centre);
        return !Rect { 0, 0, screen.x, screen.y }.Contains(centre) || found.target != &label || !found.Accepted();
    });
    return links;
}

void InputRouter::_OpenFocusedLink()
{
    auto links = _ReachableLinks(*_Focused);
    auto link = std::find_if(links.begin(), links.end(), [&](const LinkArea& area) { return area.Id == _FocusedLink->Id; });
    if (link == links.end())
        return;
    // As a finger's tap on the link, so that the label finds it under the point as it does for one.
    auto centre = link->Area.Center();
    _PressAt(centre);
    Release(centre);
}

void InputRouter::_MoveFocus(int step)
{
    auto order = _FocusOrder();
    if (order.empty()) {
        _SetFocused(nullptr);
        return;
    }
    auto at = std::find_if(order.begin(), order.end(), [&](const _FocusStop& stop) {
        return stop.element == _Focused && (stop.link ? _FocusedLink && stop.link->Id == _FocusedLink->Id : !_FocusedLink);
    });
    auto count = static_cast<long>(order.size());
    // Without a focus among them the first Tab goes to the first stop, Shift+Tab to the last.
    long index = at == order.end() ? (step > 0 ? 0 : count - 1) : ((at - order.begin()) + step + count) % count;
    auto& stop = order[static_cast<std::size_t>(index)];
    _SetFocused(stop.element, stop.link);
}

void InputRouter::_SetFocused(Element* element, std::optional<LinkArea> link)
{
    if (_Focused == element && _FocusedLink == link)
        return;
    auto mark = [](Element* marked, bool focused, const std::optional<LinkArea>& link) {
        if (marked && marked->GetButton())
            marked->GetButton()->SetFocused(focused);
        if (marked && marked->GetSlider())
            marked->GetSlider()->SetFocused(focused);
        if (marked && marked->GetText())
            marked->GetText()->SetFocusedLink(focused ? link : std::nullopt);
    };
    mark(_Focused, false, std::nullopt);
    _Focused = element;
    _FocusedLink = std::move(link);
    mark(_Focused, true, _FocusedLink);
}

}
