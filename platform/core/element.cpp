/*
 * Works out where elements lie on the screen and records what changed, so a view can skip
 * untouched branches. A world rectangle is computed from the root down, each parent's result being
 * the input for its child. Setters that alter a value end in Element::MarkChanged, which stamps
 * the tree's revision on the element and up its ancestors.
 */
#include "platform/core/element.h"

#include "platform/core/facade_field.h"
#include "platform/core/ui.h"

#include <algorithm>

namespace orvane {

namespace {

template <typename T>
T& Attach(Element& owner, std::unique_ptr<T>& slot)
{
    // A second call returns the component already there and marks nothing as changed.
    if (!slot) {
        slot = std::make_unique<T>(owner);
        owner.MarkChanged();
    }
    return *slot;
}

}

void RectTransform::SetFrame(Rect frame)
{
    if (_Frame == frame)
        return;
    _Frame = frame;
    _Owner.MarkChanged();
}

Vec2 RectTransform::Size() const
{
    auto world = WorldRect();
    return { world.width, world.height };
}

void RectTransform::SetSize(Vec2 size)
{
    // An element without a frame gets one at its parent's origin, so it stops stretching and its
    // OffsetMax no longer counts.
    auto frame = _Frame.value_or(Rect { 0, 0, 0, 0 });
    frame.width = size.x;
    frame.height = size.y;
    SetFrame(frame);
}

void RectTransform::SetAnchoredPosition(Vec2 position) { AssignField(_Owner, _AnchoredPosition, position); }
void RectTransform::SetRotation(float degrees) { AssignField(_Owner, _Rotation, degrees); }
void RectTransform::SetOffsetMax(Vec2 offset) { AssignField(_Owner, _OffsetMax, offset); }

Rect RectTransform::WorldRect() const
{
    if (auto* up = _Owner.Parent())
        return WorldRectIn(up->Rect().WorldRect());
    return WorldRectIn({ 0, 0, _Owner.Tree().ScreenSize().x, _Owner.Tree().ScreenSize().y });
}

Rect RectTransform::WorldRectIn(const Rect& parent) const
{
    Rect world = parent;
    if (_Frame) {
        world = { parent.x + _Frame->x, parent.y + _Frame->y, _Frame->width, _Frame->height };
    } else {
        // A stretching element: the upper-right offset moves its right edge and its top.
        world.width += _OffsetMax.x;
        // Y grows downwards: an offset of (-20, -30) in a 1080 x 1920 parent at the origin gives y
        // 30, width 1060 and height 1890.
        world.y -= _OffsetMax.y;
        world.height += _OffsetMax.y;
    }
    world.x += _AnchoredPosition.x;
    world.y += _AnchoredPosition.y;
    // A scroll view's content moves up as the view scrolls down (1 the top, 0 the bottom), so taps
    // and drawing both find it where the scroll position puts it.
    if (auto* up = _Owner.Parent(); up && up->GetScroll() && up->GetScroll()->Content() == &_Owner) {
        // Content 3000 high in a view of 1920 has a range of 1080: position 1 shifts it by 0, 0.25
        // by 810 and 0 by 1080. Content shorter than the view stays put.
        float range = std::max(0.0f, world.height - parent.height);
        world.y -= (1 - up->GetScroll()->VerticalNormalizedPosition()) * range;
    }
    return world;
}

Element::Element(UiTree& tree, std::string name)
    : _Tree(tree)
    , _Name(std::move(name))
    , _Rect(*this)
{
}

// Defined here because the header only forward-declares the component types, and unique_ptr needs
// them complete to delete them.
Element::~Element() = default;

bool Element::IsAncestorOf(const Element& other) const
{
    for (auto* up = other._Parent; up; up = up->_Parent)
        if (up == this)
            return true;
    return false;
}

bool Element::ActiveInHierarchy() const
{
    for (auto* e = this; e; e = e->_Parent)
        if (!e->_Active)
            return false;
    return true;
}

void Element::SetActive(bool active) { AssignField(*this, _Active, active); }
void Element::SetStyle(std::string style) { AssignField(*this, _Style, style); }

void Element::MarkChanged()
{
    // The tree goes first, since its revision afterwards is the stamp. Ancestors get only the
    // subtree serial, as they did not change themselves.
    _Tree.MarkChanged();
    _ChangeSerial = _Tree.Revision();
    for (auto* e = this; e; e = e->_Parent)
        e->_SubtreeSerial = _ChangeSerial;
}

Panel& Element::AddPanel() { return Attach(*this, _Panel); }
Button& Element::AddButton() { return Attach(*this, _Button); }
TextLabel& Element::AddText() { return Attach(*this, _Text); }
ImageView& Element::AddImage() { return Attach(*this, _Image); }
FillImage& Element::AddFill() { return Attach(*this, _Fill); }
Slider& Element::AddSlider() { return Attach(*this, _Slider); }
ScrollView& Element::AddScroll() { return Attach(*this, _Scroll); }
GridLayout& Element::AddGrid() { return Attach(*this, _Grid); }
AspectRatioFitter& Element::AddFitter() { return Attach(*this, _Fitter); }

}
