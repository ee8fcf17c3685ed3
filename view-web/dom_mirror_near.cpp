#include "view-web/dom_mirror.h"
#include "view-web/dom_mirror_box.h"

#include "platform/core/ui_tree.h"

#include <algorithm>

using emscripten::val;

// The mirror's reach: which children of a scroll view's content keep DOM boxes (those near its
// view), how the far ones give theirs back, and where a remade box goes among its siblings.

namespace orvane {

void DomMirror::_Release(const Element& element)
{
    auto found = _Boxes.find(&element);
    if (found == _Boxes.end())
        return;
    found->second->node.call<void>("remove");
    _Forget(element);
}

void DomMirror::_Forget(const Element& element)
{
    auto found = _Boxes.find(&element);
    if (found == _Boxes.end())
        return;
    // The label's link locator points at its box: the box goes, so does the locator.
    if (auto* label = element.GetText(); label && !found->second->label.isUndefined())
        label->SetLinkLocator(nullptr);
    _Boxes.erase(found);
    for (auto* child : element.Children())
        _Forget(*child);
}

// A box made again, as its element comes back near the view, goes back to its place among its
// siblings' boxes, so they are drawn and read in the tree's order. The boxed siblings lie side by
// side in the tree: the nearest one is a few steps away.
void DomMirror::_PlaceAmongSiblings(const Element& element, val& node, val& parentBox)
{
    if (element.Parent()) {
        const auto& siblings = element.Parent()->Children();
        auto at = static_cast<std::ptrdiff_t>(std::find(siblings.begin(), siblings.end(), &element) - siblings.begin());
        auto count = static_cast<std::ptrdiff_t>(siblings.size());
        for (std::ptrdiff_t step = 1; at - step >= 0 || at + step < count; ++step) {
            if (at - step >= 0) {
                if (auto before = _Boxes.find(siblings[static_cast<std::size_t>(at - step)]); before != _Boxes.end() && before->second) {
                    parentBox.call<void>("insertBefore", node, before->second->node["nextSibling"]);
                    return;
                }
            }
            if (at + step < count) {
                if (auto after = _Boxes.find(siblings[static_cast<std::size_t>(at + step)]); after != _Boxes.end() && after->second) {
                    parentBox.call<void>("insertBefore", node, after->second->node);
                    return;
                }
            }
        }
    }
    parentBox.call<void>("appendChild", node);
}

}
