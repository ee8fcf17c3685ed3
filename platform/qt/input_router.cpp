/*
 * Turns pointer events into slider, scroll, pager and tap actions. Press finds what lies under the
 * point and sets the mode; Move drags it, or decides in Pressed mode which drag begins; Release or
 * Cancel returns to Idle and forgets the targets. The targets are plain pointers held between
 * these calls, so their elements must live until the gesture ends.
 */
#include "platform/qt/input_router.h"

#include "platform/device.h"
#include "platform/pager.h"
#include "platform/ui_tree.h"

#include <algorithm>
#include <cmath>

namespace orvane {

namespace {

bool HasSlider(const Element& element) { return element.GetSlider() != nullptr; }
bool HasScroll(const Element& element) { return element.GetScroll() != nullptr; }

// A panel that does not block input lets the pointer through to what lies below it; one that is
// not interactive stops it there.
enum class Reach { Takes, PassesThrough, Stops };

// Looks at the element and all its ancestors. A panel that does not block input decides at once,
// even if a nearer panel is not interactive; otherwise one non-interactive panel anywhere above is
// enough for Stops.
Reach PanelsReach(const Element& element)
{
    auto reach = Reach::Takes;
    for (auto* e = &element; e; e = e->Parent()) {
        auto* panel = e->GetPanel();
        if (panel && !panel->BlocksInput())
            return Reach::PassesThrough;
        if (panel && !panel->Interactive())
            reach = Reach::Stops;
    }
    return reach;
}

float Distance(Vec2 a, Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

}

float SliderGeometry::HandleRadius(const Rect& rect) { return std::min(rect.height / 2, MAX_HANDLE_RADIUS); }

float SliderGeometry::Fraction(const Slider& slider)
{
    float range = slider.MaxValue() - slider.MinValue();
    // An empty or reversed range would divide by zero or turn the fraction round, so the handle
    // stays at the start.
    if (range <= 0)
        return 0;
    return std::clamp((slider.Value() - slider.MinValue()) / range, 0.0f, 1.0f);
}

// The handle's centre travels from one radius inside the left edge to one radius inside the right.
// In a rect 272 wide and 100 high the radius is 36 and the travel 200, so a point 86 from the left
// gives (86 - 36) / 200 = 0.25 of the range. A rect too narrow for any travel gives the minimum.
float SliderGeometry::ValueAt(const Slider& slider, const Rect& rect, Vec2 point)
{
    float radius = HandleRadius(rect);
    float travel = rect.width - 2 * radius;
    float fraction = travel > 0 ? std::clamp((point.x - rect.x - radius) / travel, 0.0f, 1.0f) : 0.0f;
    return slider.MinValue() + fraction * (slider.MaxValue() - slider.MinValue());
}

InputRouter::InputRouter(UiTree& tree, Device* device)
    : _Tree(tree)
    , _Device(device)
{
}

// A panel that blocks input drawn above `element` at `point` keeps the input from it, as it does
// for taps in the tree.
bool InputRouter::_Covered(const Element& element, Vec2 point) const { return _Tree.CoveringPanel(element, point) != nullptr; }

Element* InputRouter::_TopmostReachable(Vec2 point, bool (*wanted)(const Element&)) const
{
    auto order = _Tree.DrawOrder();
    // Goes from the last drawn element to the first, so the topmost match comes first. A match
    // that is stopped or covered ends the search with null; only pass-through elements let it go
    // on to those below.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        auto* element = *it;
        if (!wanted(*element) || !element->ActiveInHierarchy() || !element->Rect().WorldRect().Contains(point))
            continue;
        auto reach = PanelsReach(*element);
        if (reach == Reach::PassesThrough)
            continue;
        return reach == Reach::Takes && !_Covered(*element, point) ? element : nullptr;
    }
    return nullptr;
}

void InputRouter::AttachPager(Element& area, SwipePager& pager) { _PagerAreas.push_back({ &area, &pager }); }

void InputRouter::Press(Vec2 point)
{
    // A second press without a release ends the running drag first, so a slider's OnDragStart is
    // still paired with an OnDragEnd.
    if (_Mode != Mode::Idle)
        Cancel();
    _PressPoint = _LastPoint = point;
    // A count that the device already reports, such as two fingers, is kept.
    if (_Device && _Device->TouchCount() == 0)
        _Device->SetTouchCount(1);
    // A slider takes the press at once and jumps to the point, with no slop and no tap. Scroll
    // views and pagers wait for Move, so a press on them can still be a tap.
    _Slider = _TopmostReachable(point, HasSlider);
    if (_Slider) {
        _Mode = Mode::SliderDrag;
        auto& slider = *_Slider->GetSlider();
        slider.OnDragStart.Raise();
        slider.SetValue(SliderGeometry::ValueAt(slider, _Slider->Rect().WorldRect(), point));
        return;
    }
    _Scroll = _TopmostReachable(point, HasScroll);
    _Pager = nullptr;
    // Where attached areas overlap, the one attached last wins.
    for (const auto& [area, pager] : _PagerAreas)
        if (area->ActiveInHierarchy() && area->Rect().WorldRect().Contains(point) && PanelsReach(*area) == Reach::Takes && !_Covered(*area, point))
            _Pager = pager;
    _Mode = Mode::Pressed;
}

void InputRouter::Move(Vec2 point)
{
    switch (_Mode) {
    case Mode::Idle:
        return;
    case Mode::SliderDrag: {
        auto& slider = *_Slider->GetSlider();
        slider.SetValue(SliderGeometry::ValueAt(slider, _Slider->Rect().WorldRect(), point));
        break;
    }
    case Mode::Pressed:
        // The direction chooses between pager and scroll view. Moving by (40, 10) is about 41
        // units, past the slop of 30 and mostly sideways, so the pager starts; (10, 40) goes to
        // the scroll view. The first drag covers the whole way from the press point, so the slop
        // distance is not lost.
        if (_Pager && Distance(point, _PressPoint) > TAP_SLOP && std::abs(point.x - _PressPoint.x) > std::abs(point.y - _PressPoint.y)) {
            _Mode = Mode::PagerDrag;
            _Pager->BeginDrag();
            _Pager->DragBy(point.x - _PressPoint.x);
        } else if (_Scroll && Distance(point, _PressPoint) > TAP_SLOP) {
            _Mode = Mode::ScrollDrag;
            _Scroll->GetScroll()->DragBy(point.y - _PressPoint.y);
        }
        break;
    case Mode::ScrollDrag:
        _Scroll->GetScroll()->DragBy(point.y - _LastPoint.y);
        break;
    case Mode::PagerDrag:
        _Pager->DragBy(point.x - _LastPoint.x);
        break;
    }
    _LastPoint = point;
}

void InputRouter::Release(Vec2 point)
{
    auto mode = _Mode;
    // Applied first, so a slider has its final value when OnDragEnd is raised.
    Move(point);
    _Mode = Mode::Idle;
    if (mode == Mode::SliderDrag)
        _Slider->GetSlider()->OnDragEnd.Raise();
    else if (mode == Mode::PagerDrag)
        _Pager->EndDrag();
    else if (mode == Mode::Pressed && Distance(point, _PressPoint) <= TAP_SLOP)
        _Tree.TapAt(point);
    _Slider = _Scroll = nullptr;
    _Pager = nullptr;
    if (_Device)
        _Device->SetTouchCount(0);
}

void InputRouter::Cancel()
{
    if (_Mode == Mode::SliderDrag)
        _Slider->GetSlider()->OnDragEnd.Raise();
    if (_Mode == Mode::PagerDrag)
        _Pager->EndDrag();
    _Pager = nullptr;
    _Mode = Mode::Idle;
    _Slider = _Scroll = nullptr;
    if (_Device)
        _Device->SetTouchCount(0);
}

// Leaves the press state alone, so the wheel also works during a drag.
void InputRouter::Wheel(Vec2 point, float notches)
{
    if (auto* scroll = _TopmostReachable(point, HasScroll))
        scroll->GetScroll()->DragBy(notches * WHEEL_STEP);
}

void InputRouter::SetTouchCount(int touches)
{
    if (_Device)
        _Device->SetTouchCount(touches);
}

void InputRouter::PressKey(const std::string& key)
{
    if (_Device)
        _Device->PressKey(key);
}

}
