/*
 * Changes and measures UI elements. Setters compare first and mark the tree as changed only when
 * the stored value differs; the slider and the scroll view raise their events on the same
 * condition. World rectangles are not stored: WorldRect works them out from the parents at each
 * call, so dragging and layout here see the current frames, offsets and scroll positions.
 */
#include "platform/ui.h"

#include "platform/ui_tree.h"

#include <algorithm>

namespace orvane {

namespace {

// Returns true only if the field changed, which tells SetValue and SetVerticalNormalizedPosition
// whether to raise their events. They clamp before the comparison, so a value beyond the limit
// that lands on the current one counts as no change.
template <typename T>
bool Assign(Element& owner, T& field, const T& value)
{
    if (field == value)
        return false;
    field = value;
    owner.Tree().MarkChanged();
    return true;
}

// Creates the facade on the first call and returns the same one afterwards, so AddPanel and its
// siblings can be repeated without losing state.
template <typename T>
T& Attach(Element& owner, std::unique_ptr<T>& slot)
{
    if (!slot) {
        slot = std::make_unique<T>(owner);
        owner.Tree().MarkChanged();
    }
    return *slot;
}

}

void RectTransform::SetFrame(Rect frame)
{
    if (_Frame == frame)
        return;
    _Frame = frame;
    _Owner.Tree().MarkChanged();
}

Vec2 RectTransform::Size() const
{
    auto world = WorldRect();
    return { world.width, world.height };
}

// Keeps the frame's position. An element that stretched until now gets a fixed frame at 0, 0 and
// stops following its parent's size.
void RectTransform::SetSize(Vec2 size)
{
    auto frame = _Frame.value_or(Rect { 0, 0, 0, 0 });
    frame.width = size.x;
    frame.height = size.y;
    SetFrame(frame);
}

void RectTransform::SetAnchoredPosition(Vec2 position) { Assign(_Owner, _AnchoredPosition, position); }
void RectTransform::SetRotation(float degrees) { Assign(_Owner, _Rotation, degrees); }
void RectTransform::SetOffsetMax(Vec2 offset) { Assign(_Owner, _OffsetMax, offset); }

// Recurses up to the root, whose parent rectangle is the screen, then applies frame or stretch,
// anchored position and scroll shift in that order. Rotation has no part in it.
Rect RectTransform::WorldRect() const
{
    Rect parent;
    if (auto* up = _Owner.Parent())
        parent = up->Rect().WorldRect();
    else
        parent = { 0, 0, _Owner.Tree().ScreenSize().x, _Owner.Tree().ScreenSize().y };
    Rect world = parent;
    if (_Frame) {
        world = { parent.x + _Frame->x, parent.y + _Frame->y, _Frame->width, _Frame->height };
    } else {
        // A stretching element: the upper-right offset moves its right edge and its top.
        world.width += _OffsetMax.x;
        // Together with the next line this holds the bottom edge still: under a parent 1920 high
        // at 0, an offset of -1920 gives a top of 1920 and a height of 0.
        world.y -= _OffsetMax.y;
        world.height += _OffsetMax.y;
    }
    world.x += _AnchoredPosition.x;
    world.y += _AnchoredPosition.y;
    // A scroll view's content moves up as the view scrolls down (1 the top, 0 the bottom), so taps
    // and drawing both find it where the scroll position puts it.
    if (auto* up = _Owner.Parent(); up && up->GetScroll() && up->GetScroll()->Content() == &_Owner) {
        // Content 1720 high in a view of 1530 has a range of 190: position 1 shifts it by 0,
        // position 0.5 by 95 and position 0 by 190. Shorter content has range 0 and stays put.
        float range = std::max(0.0f, world.height - parent.height);
        world.y -= (1 - up->GetScroll()->VerticalNormalizedPosition()) * range;
    }
    return world;
}

void Panel::SetAlpha(float alpha) { Assign(_Owner, _Alpha, std::clamp(alpha, 0.0f, 1.0f)); }
void Panel::SetInteractive(bool interactive) { Assign(_Owner, _Interactive, interactive); }
void Panel::SetBlocksInput(bool blocks) { Assign(_Owner, _BlocksInput, blocks); }

void Button::SetInteractable(bool interactable) { Assign(_Owner, _Interactable, interactable); }
void Button::SetAccessibleName(std::string name) { Assign(_Owner, _AccessibleName, name); }
void Button::SetPointer(PointerState state) { Assign(_Owner, _Pointer, state); }
void Button::SetFocused(bool focused) { Assign(_Owner, _Focused, focused); }

void TextLabel::SetText(std::string text)
{
    if (_Text == text)
        return;
    _Text = std::move(text);
    _Owner.Tree().MarkChanged();
}

void TextLabel::SetRichText(bool rich) { Assign(_Owner, _RichText, rich); }

void TextLabel::SetTextColor(Color color)
{
    if (_TextColor == color)
        return;
    _TextColor = color;
    _Owner.Tree().MarkChanged();
}

std::optional<std::string> TextLabel::FindLinkAt(Vec2 screenPoint) const
{
    if (!_LinkLocator)
        return std::nullopt;
    return _LinkLocator(screenPoint);
}

void ImageView::SetTexture(std::shared_ptr<const Texture> texture)
{
    if (_Texture == texture)
        return;
    _Texture = std::move(texture);
    _Owner.Tree().MarkChanged();
}

void ImageView::SetSource(std::string source)
{
    if (_Source == source)
        return;
    _Source = std::move(source);
    _Owner.Tree().MarkChanged();
}

void ImageView::SetTint(Color tint) { Assign(_Owner, _Tint, tint); }
void ImageView::SetPreserveAspect(bool preserve) { Assign(_Owner, _PreserveAspect, preserve); }

void FillImage::SetFillAmount(float amount) { Assign(_Owner, _FillAmount, std::clamp(amount, 0.0f, 1.0f)); }

// std::clamp needs _Min not above _Max, so SetRange must get its limits in order.
bool Slider::_Assign(float value) { return Assign(_Owner, _Value, std::clamp(value, _Min, _Max)); }

void Slider::SetValue(float value)
{
    if (_Assign(value))
        OnValueChanged.Raise(_Value);
}

void Slider::SetValueWithoutNotify(float value) { _Assign(value); }
void Slider::SetAccessibleName(std::string name) { Assign(_Owner, _AccessibleName, name); }

// Pulls the current value into the new limits without raising OnValueChanged.
void Slider::SetRange(float min, float max)
{
    _Min = min;
    _Max = max;
    _Assign(_Value);
}

void ScrollView::SetVerticalNormalizedPosition(float position)
{
    if (Assign(_Owner, _Vertical, std::clamp(position, 0.0f, 1.0f)))
        OnScrolled.Raise(_Vertical);
}

void ScrollView::DragBy(float dy)
{
    float viewport = _Owner.Rect().WorldRect().height;
    float content = _Content ? _Content->Rect().WorldRect().height : viewport;
    // With content of 1720 in a view of 1530, a dy of -95 lowers the position by 95 / 190 = 0.5.
    // The check below also prevents a division by zero when the content just fits or none is set.
    float range = content - viewport;
    if (range <= 0)
        return;
    // Dragging the content up (negative dy) moves towards the bottom.
    SetVerticalNormalizedPosition(_Vertical + dy / range);
}

void GridLayout::SetCellSize(Vec2 size) { Assign(_Owner, _CellSize, size); }
void GridLayout::SetSpacing(Vec2 spacing) { Assign(_Owner, _Spacing, spacing); }
// Arrange divides by the column count, hence the minimum of 1.
void GridLayout::SetColumns(int columns) { Assign(_Owner, _Columns, std::max(1, columns)); }

// Places active children row by row, leaving no gap for inactive ones, then fits the grid's own
// height to the rows. The setters above and SetActive do not call it, so it has to be called after
// such changes.
void GridLayout::Arrange()
{
    int index = 0;
    for (auto* child : _Owner.Children()) {
        if (!child->ActiveSelf())
            continue;
        int row = index / _Columns;
        int column = index % _Columns;
        child->Rect().SetFrame({ column * (_CellSize.x + _Spacing.x), row * (_CellSize.y + _Spacing.y), _CellSize.x, _CellSize.y });
        ++index;
    }
    // Rounds up: 7 active children in 3 columns give (7 + 2) / 3 = 3 rows; no children give 0 rows
    // and a height of 0.
    int rows = (index + _Columns - 1) / _Columns;
    // Position and width stay as they are; a grid without a frame is fixed at its present width
    // from here on.
    auto frame = _Owner.Rect().Frame().value_or(Rect { 0, 0, _Owner.Rect().WorldRect().width, 0 });
    frame.height = rows * _CellSize.y + std::max(0, rows - 1) * _Spacing.y;
    _Owner.Rect().SetFrame(frame);
}

void AspectRatioFitter::SetAspectRatio(float ratio) { Assign(_Owner, _AspectRatio, ratio); }

Element::Element(UiTree& tree, std::string name)
    : _Tree(tree)
    , _Name(std::move(name))
    , _Rect(*this)
{
}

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

// Changes only this element's own flag. Descendants keep theirs, so they come back as they were
// when it is switched on again.
void Element::SetActive(bool active) { Assign(*this, _Active, active); }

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
