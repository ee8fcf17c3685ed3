/*
 * Owns the elements, finds them by path and decides what a tap reaches. DrawOrder underlies the
 * tap logic: later elements lie on top, so FindTap walks it backwards and CoveringPanel searches
 * what follows an element. _Check turns these answers into a TapResult without raising anything;
 * _Deliver alone raises events, so Tap and TapAt act while CheckTap and FindTap only report.
 */
#include "platform/core/ui_tree.h"

#include <algorithm>

namespace orvane {

UiTree::UiTree()
{
    _Elements.push_back(std::make_unique<Element>(*this, "Root"));
    _Root = _Elements.back().get();
}

Element& UiTree::Create(const std::string& path, Element* parent)
{
    // The path supplies only the name and the lookup key: "menu/play" gives the name "play", but
    // the parent comes from the argument, or is the root when that is null.
    auto slash = path.find_last_of('/');
    auto name = slash == std::string::npos ? path : path.substr(slash + 1);
    _Elements.push_back(std::make_unique<Element>(*this, name));
    auto& element = *_Elements.back();
    element._Parent = parent ? parent : _Root;
    element._Parent->_Children.push_back(&element);
    Alias(path, element);
    element.MarkChanged();
    return element;
}

void UiTree::Alias(const std::string& path, Element& element)
{
    // The first path stays the element's own; later ones only add ways to find it. A path used
    // twice leads to the element registered last.
    if (element._Path.empty())
        element._Path = path;
    _Paths[path] = &element;
}

Element* UiTree::Find(const std::string& path) const
{
    auto it = _Paths.find(path);
    return it == _Paths.end() ? nullptr : it->second;
}

std::vector<Element*> UiTree::DrawOrder() const
{
    std::vector<Element*> order;
    std::vector<Element*> stack { _Root };
    while (!stack.empty()) {
        auto* element = stack.back();
        stack.pop_back();
        order.push_back(element);
        // Children are pushed in reverse so that the first is popped first. A root with children A
        // and B, where A holds A1, gives Root, A, A1, B: a parent before its children, and a whole
        // subtree before the next sibling.
        for (auto it = element->_Children.rbegin(); it != element->_Children.rend(); ++it)
            stack.push_back(*it);
    }
    return order;
}

void UiTree::SetScreenSize(Vec2 size)
{
    if (_Screen == size)
        return;
    _Screen = size;
    _Root->MarkChanged();
}

void UiTree::SetTapTarget(Element& element, bool target)
{
    // Removing the element first keeps it in the list at most once, however often it is set.
    std::erase(_TapTargets, &element);
    if (target)
        _TapTargets.push_back(&element);
}

bool UiTree::IsTapTarget(const Element& element) const
{
    return std::find(_TapTargets.begin(), _TapTargets.end(), &element) != _TapTargets.end();
}

InputReach UiTree::PanelReach(const Element& element)
{
    auto reach = InputReach::Takes;
    for (auto* e = &element; e; e = e->Parent()) {
        auto* panel = e->GetPanel();
        if (panel && !panel->BlocksInput())
            return InputReach::PassesThrough;
        // The walk goes on after this, because a panel further up that does not block input
        // overrides the stop and lets the input through.
        if (panel && !panel->Interactive())
            reach = InputReach::Stops;
    }
    return reach;
}

bool UiTree::Hit(const Element& element, Vec2 point)
{
    if (!element.ActiveInHierarchy() || !element.Rect().WorldRect().Contains(point))
        return false;
    // Each scrolling ancestor clips its content, so a row scrolled out of view is not hit even
    // though its own rectangle contains the point.
    for (auto* up = element.Parent(); up; up = up->Parent())
        if (up->GetScroll() && !up->Rect().WorldRect().Contains(point))
            return false;
    return true;
}

bool UiTree::_Reachable(const Element& element, std::string& reason) const
{
    if (!element.ActiveInHierarchy()) {
        reason = "inactive";
        return false;
    }
    if (auto* button = element.GetButton(); button && !button->Interactable()) {
        reason = "not interactive";
        return false;
    }
    switch (PanelReach(element)) {
    case InputReach::Takes:
        return true;
    case InputReach::PassesThrough:
        reason = "lets input through";
        return false;
    case InputReach::Stops:
        reason = "not interactive";
        return false;
    }
    return false;
}

const Element* UiTree::CoveringPanel(const Element& element, Vec2 point) const
{
    auto order = DrawOrder();
    auto at = std::find(order.begin(), order.end(), &element);
    const Element* covering = nullptr;
    // The element must be part of this tree, since the search starts one past its position. The
    // loop runs to the end, so the last match, the topmost panel, is the one returned.
    for (auto it = at + 1; it != order.end(); ++it) {
        auto* other = *it;
        // A panel inside the element does not cover it: a tap on a button's own content still
        // belongs to the button.
        if (!other->GetPanel() || element.IsAncestorOf(*other) || !other->ActiveInHierarchy())
            continue;
        if (PanelReach(*other) != InputReach::PassesThrough && other->Rect().WorldRect().Contains(point))
            covering = other;
    }
    return covering;
}

TapResult UiTree::_Check(Element& element, Vec2 point) const
{
    TapResult result;
    result.target = &element;
    // The order of the checks decides which reason is reported. The point serves only the search
    // for covering panels; whether it lies on the element is not tested here.
    if (!element.GetButton() && !IsTapTarget(element)) {
        result.reason = "not a button";
        return result;
    }
    if (!_Reachable(element, result.reason))
        return result;
    if (auto* covering = CoveringPanel(element, point)) {
        result.reason = "covered by " + covering->Path();
        return result;
    }
    // An element that is both a button and a tap target counts as clicked, so only its OnClick is
    // raised.
    result.outcome = element.GetButton() ? TapResult::Outcome::Clicked : TapResult::Outcome::Tapped;
    return result;
}

TapResult UiTree::_Deliver(TapResult result, Vec2 point)
{
    if (result.outcome == TapResult::Outcome::Clicked)
        result.target->GetButton()->OnClick.Raise();
    else if (result.outcome == TapResult::Outcome::Tapped)
        OnTapped.Raise(*result.target, point);
    return result;
}

TapResult UiTree::Tap(Element& element) { return Tap(element, element.Rect().WorldRect().Center()); }

TapResult UiTree::Tap(Element& element, Vec2 point) { return _Deliver(_Check(element, point), point); }

TapResult UiTree::CheckTap(Element& element) const
{
    auto own = _Check(element, element.Rect().WorldRect().Center());
    if (!own.Accepted())
        return own;
    // Another button or tap target drawn above the centre would take the finger's tap.
    auto found = FindTap(element.Rect().WorldRect().Center());
    if (found.target != &element) {
        own.outcome = TapResult::Outcome::Refused;
        own.reason = found.target ? "covered by " + found.target->Path() : "nothing to tap there";
    }
    return own;
}

TapResult UiTree::FindTap(Vec2 point) const
{
    auto order = DrawOrder();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        auto* element = *it;
        if (!Hit(*element, point) || PanelReach(*element) == InputReach::PassesThrough)
            continue;
        // The topmost button or tap target settles the search even when _Check refuses it, so a
        // disabled button does not pass the tap to one beneath. Other elements are walked past
        // here; a panel among them that blocks input is noticed by _Check.
        if (element->GetButton() || IsTapTarget(*element))
            return _Check(*element, point);
    }
    TapResult result;
    result.reason = "nothing to tap there";
    return result;
}

TapResult UiTree::TapAt(Vec2 point) { return _Deliver(FindTap(point), point); }

}
