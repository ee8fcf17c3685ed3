#include "view/element_mirror.h"
#include "view/element_mirror_item.h"

#include "platform/core/ui.h"
#include "platform/core/ui_tree.h"

#include <QQuickItem>

#include <algorithm>

// The mirror's reach: which children of a scroll view's content keep Qt items (those near its
// view), how the far ones give theirs back, and where a remade item goes among its siblings.

namespace orvane {

void ElementMirror::_Release(const Element& element)
{
    auto it = _Mirrors.find(&element);
    if (it == _Mirrors.end())
        return;
    // Out of the scene at once; deleted later, as a screen reader's request may be running in one
    // of its parts.
    auto* item = it->second->item;
    item->setParentItem(nullptr);
    item->deleteLater();
    _Forget(element);
}

void ElementMirror::_Forget(const Element& element)
{
    if (_Mirrors.erase(&element) == 0)
        return;
    for (auto* child : element.Children())
        _Forget(*child);
}

// An item made again, as its element comes back near the view, goes back to its place among its
// siblings' items, so they are drawn and read in the tree's order. The mirrored siblings lie side
// by side in the tree: the nearest one is a few steps away.
void ElementMirror::_PlaceAmongSiblings(const Element& element, QQuickItem& item)
{
    if (!element.Parent())
        return;
    const auto& siblings = element.Parent()->Children();
    auto at = static_cast<std::ptrdiff_t>(std::find(siblings.begin(), siblings.end(), &element) - siblings.begin());
    auto count = static_cast<std::ptrdiff_t>(siblings.size());
    for (std::ptrdiff_t step = 1; at - step >= 0 || at + step < count; ++step) {
        if (at - step >= 0) {
            if (auto* before = ItemFor(*siblings[static_cast<std::size_t>(at - step)])) {
                // Made in order, it is already next to that one: the last two of the parent's items.
                auto items = item.parentItem()->childItems();
                if (items.size() < 2 || items[items.size() - 2] != before)
                    item.stackAfter(before);
                return;
            }
        }
        if (at + step < count) {
            if (auto* after = ItemFor(*siblings[static_cast<std::size_t>(at + step)])) {
                item.stackBefore(after);
                return;
            }
        }
    }
}

}
