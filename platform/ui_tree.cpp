/*
 * Owns the UI elements, finds them by path and decides what a tap reaches. Drawing and tapping
 * share one order: DrawOrder lists elements from back to front, TapAt searches it from the front,
 * and CoveringPanel looks at what follows the tapped element. Tap and TapAt both pass a candidate
 * to _Deliver, which checks reachability and cover before it raises an event.
 */
#include "platform/ui_tree.h"

#include <algorithm>

namespace orvane {

UiTree::UiTree()
{
    _Elements.push_back(std::make_unique<Element>(*this, "Root"));
    _Root = _Elements.back().get();
}

// The path gives the name and the lookup key, not the place in the tree: that comes from parent,
// or the root when it is null. "A/B/C" is named "C".
Element& UiTree::Create(const std::string& path, Element* parent)
{
    auto slash = path.find_last_of('/');
    auto name = slash == std::string::npos ? path : path.substr(slash + 1);
    _Elements.push_back(std::make_unique<Element>(*this, name));
    auto& element = *_Elements.back();
    element._Parent = parent ? parent : _Root;
    element._Parent->_Children.push_back(&element);
    Alias(path, element);
    MarkChanged();
    return element;
}

void UiTree::Alias(const std::string& path, Element& element)
{
    // The first path stays in _Path; later aliases only add lookup keys. Registering a known path
    // again points it to the new element.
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
        // Children are pushed last to first, so the first one is popped next and its whole subtree
        // comes before its sibling.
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
    MarkChanged();
}

void UiTree::SetTapTarget(Element& element, bool target)
{
    // Erasing first keeps an element from being listed twice.
    std::erase(_TapTargets, &element);
    if (target)
        _TapTargets.push_back(&element);
}

bool UiTree::IsTapTarget(const Element& element) const
{
    return std::find(_TapTargets.begin(), _TapTargets.end(), &element) != _TapTargets.end();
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
    // One such panel, on the element itself or anywhere above it, is enough to refuse the tap.
    for (auto* e = &element; e; e = e->Parent()) {
        if (auto* panel = e->GetPanel(); panel && (!panel->Interactive() || !panel->BlocksInput())) {
            reason = "not interactive";
            return false;
        }
    }
    return true;
}

const Element* UiTree::CoveringPanel(const Element& element, Vec2 point) const
{
    auto order = DrawOrder();
    auto at = std::find(order.begin(), order.end(), &element);
    const Element* covering = nullptr;
    // The element must belong to this tree, or at + 1 would pass the end. The last match wins, so
    // the frontmost panel is reported. Ancestors come earlier in the order and do not count as
    // cover.
    for (auto it = at + 1; it != order.end(); ++it) {
        auto* other = *it;
        auto* panel = other->GetPanel();
        if (!panel || element.IsAncestorOf(*other) || !other->ActiveInHierarchy())
            continue;
        bool blocks = true;
        for (auto* e = other; e; e = e->Parent())
            if (auto* p = e->GetPanel(); p && !p->BlocksInput())
                blocks = false;
        if (blocks && other->Rect().WorldRect().Contains(point))
            covering = other;
    }
    return covering;
}

TapResult UiTree::_Deliver(Element& element, Vec2 point)
{
    TapResult result;
    result.target = &element;
    if (!_Reachable(element, result.reason))
        return result;
    if (auto* covering = CoveringPanel(element, point)) {
        result.reason = "covered by " + covering->Path();
        return result;
    }
    if (auto* button = element.GetButton()) {
        result.outcome = TapResult::Outcome::Clicked;
        button->OnClick.Raise();
        return result;
    }
    result.outcome = TapResult::Outcome::Tapped;
    OnTapped.Raise(element, point);
    return result;
}

TapResult UiTree::Tap(Element& element)
{
    if (!element.GetButton() && !IsTapTarget(element)) {
        TapResult result;
        result.target = &element;
        result.reason = "not a button";
        return result;
    }
    // The tap acts at the element's centre, so a panel that covers only its edge does not stop it.
    return _Deliver(element, element.Rect().WorldRect().Center());
}

TapResult UiTree::TapAt(Vec2 point)
{
    auto order = DrawOrder();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        auto* element = *it;
        if (!element->ActiveInHierarchy() || !element->Rect().WorldRect().Contains(point))
            continue;
        // The frontmost candidate settles the tap: if _Deliver refuses it, elements behind it are
        // not tried.
        if (element->GetButton() || IsTapTarget(*element))
            return _Deliver(*element, point);
    }
    TapResult result;
    result.reason = "nothing to tap there";
    return result;
}

}
