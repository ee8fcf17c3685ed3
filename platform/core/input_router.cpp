#include "platform/core/input_router.h"

#include "platform/core/device.h"
#include "platform/core/pager.h"
#include "platform/core/ui.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace orvane {

namespace {

bool HasSlider(const Element& element) { return element.GetSlider() != nullptr; }
bool HasScroll(const Element& element) { return element.GetScroll() != nullptr; }

float Distance(Vec2 a, Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Whether any of `element` shows: a panel around it faded to nothing hides it.
bool Visible(const Element& element)
{
    for (auto* e = &element; e; e = e->Parent())
        if (auto* panel = e->GetPanel(); panel && panel->Alpha() <= 0)
            return false;
    return true;
}

}

float SliderGeometry::HandleRadius(const Rect& rect) { return std::min(rect.height / 2, MAX_HANDLE_RADIUS); }

float SliderGeometry::Fraction(const Slider& slider)
{
    float range = slider.MaxValue() - slider.MinValue();
    if (range <= 0)
        return 0;
    return std::clamp((slider.Value() - slider.MinValue()) / range, 0.0f, 1.0f);
}

float SliderGeometry::ValueAt(const Slider& slider, const Rect& rect, Vec2 point)
{
    float radius = HandleRadius(rect);
    float travel = rect.width - 2 * radius;
    float fraction = travel > 0 ? std::clamp((point.x - rect.x - radius) / travel, 0.0f, 1.0f) : 0.0f;
    return slider.MinValue() + fraction * (slider.MaxValue() - slider.MinValue());
}

Vec2 SliderGeometry::PointFor(const Slider& slider, const Rect& rect, float value)
{
    float range = slider.MaxValue() - slider.MinValue();
    float wanted = std::clamp(value, slider.MinValue(), slider.MaxValue());
    float fraction = range > 0 ? (wanted - slider.MinValue()) / range : 0.0f;
    float radius = HandleRadius(rect);
    return { rect.x + radius + fraction * (rect.width - 2 * radius), rect.y + rect.height / 2 };
}

InputRouter::InputRouter(UiTree& tree, Device* device, FrameLoop* loop)
    : _Tree(tree)
    , _Device(device)
    , _Loop(loop)
{
    if (!_Loop)
        return;
    _FrameToken = _Loop->OnFrame.Subscribe([this](double seconds) { _StepGlide(seconds); });
    _GlideFrames = FrameWant(*_Loop, [this] { return _Gliding != nullptr; });
}

InputRouter::~InputRouter()
{
    if (_Loop)
        _Loop->OnFrame.Unsubscribe(_FrameToken);
}

double InputRouter::_Now() const { return _Loop ? _Loop->Time() : 0.0; }

void InputRouter::_StartGlide(ScrollView& scroll)
{
    scroll.Glide(_Velocity.At(_Now()));
    if (scroll.Gliding())
        _Gliding = &scroll;
}

void InputRouter::_StepGlide(double seconds)
{
    if (!_Gliding)
        return;
    if (_Gliding->Owner().ActiveInHierarchy())
        _Gliding->StepGlide(seconds);
    else
        _Gliding->StopGlide();
    if (!_Gliding->Gliding())
        _Gliding = nullptr;
}

bool InputRouter::_StopGlide()
{
    if (!_Gliding)
        return false;
    _Gliding->StopGlide();
    _Gliding = nullptr;
    return true;
}

// Input at `point` reaches `element`: it is drawn there, its panels take input, and no panel that
// blocks input is drawn above it there.
bool InputRouter::_Takes(const Element& element, Vec2 point) const
{
    return UiTree::Hit(element, point) && UiTree::PanelReach(element) == InputReach::Takes && !_Tree.CoveringPanel(element, point);
}

Element* InputRouter::_TopmostReachable(Vec2 point, bool (*wanted)(const Element&)) const
{
    auto order = _Tree.DrawOrder();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        auto* element = *it;
        if (!wanted(*element) || !UiTree::Hit(*element, point) || UiTree::PanelReach(*element) == InputReach::PassesThrough)
            continue;
        return _Takes(*element, point) ? element : nullptr;
    }
    return nullptr;
}

void InputRouter::AttachPager(Element& area, SwipePager& pager)
{
    auto same = [&](const _PagerArea& attached) { return attached.area == &area && attached.pager == &pager; };
    if (std::none_of(_PagerAreas.begin(), _PagerAreas.end(), same))
        _PagerAreas.push_back({ &area, &pager });
}

bool InputRouter::IsPagerArea(const Element& element) const
{
    return std::any_of(_PagerAreas.begin(), _PagerAreas.end(), [&](const _PagerArea& attached) { return attached.area == &element; });
}

void InputRouter::AddCloseButton(Element& button) { _CloseButtons.push_back(&button); }
void InputRouter::AddBackButton(Element& button) { _BackButtons.push_back(&button); }

void InputRouter::Press(Vec2 point)
{
    // The focus ring is for the keyboard; a pointer takes it away.
    _SetFocused(nullptr);
    _PressAt(point);
}

void InputRouter::_PressAt(Vec2 point)
{
    if (_Mode != Mode::Idle)
        Cancel();
    _Caught = _StopGlide();
    _PressPoint = _LastPoint = point;
    _PressTime = _Now();
    if (_Device && _Device->TouchCount() == 0)
        _Device->SetTouchCount(1);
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
    for (const auto& [area, pager] : _PagerAreas)
        if (_Takes(*area, point))
            _Pager = pager;
    _Mode = Mode::Pressed;
    auto tap = _Tree.FindTap(point);
    _Mark(_Pressed, !_Caught && tap.outcome == TapResult::Outcome::Clicked ? tap.target : nullptr);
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
        if (_Pager && Distance(point, _PressPoint) > TAP_SLOP && std::abs(point.x - _PressPoint.x) > std::abs(point.y - _PressPoint.y)) {
            _Mode = Mode::PagerDrag;
            _Pager->BeginDrag();
            _Pager->DragBy(point.x - _PressPoint.x);
        } else if (_Scroll && Distance(point, _PressPoint) > TAP_SLOP) {
            _Mode = Mode::ScrollDrag;
            _Scroll->GetScroll()->DragBy(point.y - _PressPoint.y);
            _Velocity.Start(_PressTime, _PressPoint.y);
            _Velocity.Move(_Now(), point.y);
        }
        // The button shows pressed only while letting go would still tap it.
        if (_Pressed && (_Mode != Mode::Pressed || Distance(point, _PressPoint) > TAP_SLOP || _Tree.FindTap(point).target != _Pressed))
            _Mark(_Pressed, nullptr);
        break;
    case Mode::ScrollDrag:
        _Scroll->GetScroll()->DragBy(point.y - _LastPoint.y);
        _Velocity.Move(_Now(), point.y);
        break;
    case Mode::PagerDrag:
        _Pager->DragBy(point.x - _LastPoint.x);
        break;
    }
    _LastPoint = point;
}

TapResult InputRouter::Release(Vec2 point, ReleaseSpeed speed)
{
    // The last move may be the one that starts a drag (a flick with no move reported before it).
    Move(point);
    auto mode = _Mode;
    auto* pager = _Pager;
    auto* scroll = _Scroll ? _Scroll->GetScroll() : nullptr;
    _End();
    // A mouse sends no hover while it holds a press: where it lets go is where it now hovers.
    if (_Hovered)
        Hover(point);
    TapResult tap;
    if (mode == Mode::SliderDrag)
        _Slider->GetSlider()->OnDragEnd.Raise();
    else if (mode == Mode::PagerDrag && speed == ReleaseSpeed::AtRest)
        pager->EndDrag(0.0f);
    else if (mode == Mode::PagerDrag)
        pager->EndDrag();
    else if (mode == Mode::ScrollDrag && speed == ReleaseSpeed::Measured && _Loop)
        _StartGlide(*scroll);
    else if (mode == Mode::Pressed && !_Caught && Distance(point, _PressPoint) <= TAP_SLOP)
        tap = _Tree.TapAt(point);
    _Slider = nullptr;
    return tap;
}

void InputRouter::Cancel()
{
    if (_Mode == Mode::SliderDrag)
        _Slider->GetSlider()->OnDragEnd.Raise();
    if (_Mode == Mode::PagerDrag)
        _Pager->EndDrag();
    _End();
    _Slider = nullptr;
}

// Back to no press: the handlers a release or cancel raises may press again.
void InputRouter::_End()
{
    _Mode = Mode::Idle;
    _Scroll = nullptr;
    _Pager = nullptr;
    _Mark(_Pressed, nullptr);
    if (_Device)
        _Device->SetTouchCount(0);
}

void InputRouter::Hover(Vec2 point)
{
    auto tap = _Tree.FindTap(point);
    _Mark(_Hovered, tap.outcome == TapResult::Outcome::Clicked ? tap.target : nullptr);
    _HoverOnSlider = _TopmostReachable(point, HasSlider) != nullptr;
}

void InputRouter::Leave()
{
    _Mark(_Hovered, nullptr);
    _HoverOnSlider = false;
}

void InputRouter::Wheel(Vec2 point, float notches)
{
    _StopGlide();
    // The wheel over a slider moves it, as on every desktop; elsewhere it scrolls.
    if (auto* slider = _TopmostReachable(point, HasSlider); slider && Visible(*slider))
        _StepSlider(*slider->GetSlider(), notches);
    else if (auto* scroll = _TopmostReachable(point, HasScroll))
        scroll->GetScroll()->DragBy(notches * WHEEL_STEP);
}

void InputRouter::WheelSideways(Vec2 point, float notches)
{
    // A touchpad sends small steps: a page turns once they add up to a notch.
    _SidewaysNotches += notches;
    if (std::abs(_SidewaysNotches) < 1)
        return;
    int step = _SidewaysNotches > 0 ? -1 : 1;
    _SidewaysNotches = 0;
    for (const auto& pair : _PagerAreas)
        if (pair.area->Rect().WorldRect().Contains(point) && Visible(*pair.area)) {
            _TurnPage(*pair.pager, step);
            return;
        }
}

void InputRouter::SetTouchCount(int touches)
{
    if (_Device)
        _Device->SetTouchCount(touches);
}

// A screen reader names what it presses: the element takes the tap as a finger's on it would, with
// no press before it that a pointer would mark.
TapResult InputRouter::AccessiblePress(Element& element) { return _Tree.Tap(element); }

TapResult InputRouter::AccessiblePress(Element& element, Vec2 point) { return _Tree.Tap(element, point); }

void InputRouter::AccessibleSetValue(Element& element, float value)
{
    if (auto* slider = element.GetSlider())
        slider->SetValue(value);
}

// A finger could reach `element` at its centre now (a slider, which takes drags, not taps).
bool InputRouter::_Reachable(const Element& element) const
{
    auto screen = _Tree.ScreenSize();
    auto centre = element.Rect().WorldRect().Center();
    return Rect { 0, 0, screen.x, screen.y }.Contains(centre) && _Takes(element, centre);
}

// A finger could tap `element` now: its centre is on the screen and a tap there reaches it.
bool InputRouter::_Tappable(Element& element) const
{
    auto screen = _Tree.ScreenSize();
    return Rect { 0, 0, screen.x, screen.y }.Contains(element.Rect().WorldRect().Center()) && _Tree.CheckTap(element).Accepted();
}

void InputRouter::_TapCentre(const Element& element)
{
    auto centre = element.Rect().WorldRect().Center();
    _PressAt(centre);
    Release(centre);
}

// What is open closes first, the topmost of it (a sheet over the picture it describes); with
// nothing open the back key is the back button.
void InputRouter::_Back()
{
    Element* topmost = nullptr;
    for (auto* element : _Tree.DrawOrder())
        if (std::find(_CloseButtons.begin(), _CloseButtons.end(), element) != _CloseButtons.end() && _Tappable(*element))
            topmost = element;
    for (auto it = _BackButtons.begin(); !topmost && it != _BackButtons.end(); ++it)
        if (_Tappable(**it))
            topmost = *it;
    if (topmost)
        _TapCentre(*topmost);
}

// Moves one of the pointer's marks (_Pressed, _Hovered) to `button`; both buttons it touched show
// their new state.
void InputRouter::_Mark(Element*& mark, Element* button)
{
    if (mark == button)
        return;
    auto* before = std::exchange(mark, button);
    _ShowPointer(before);
    _ShowPointer(button);
}

void InputRouter::_ShowPointer(Element* button)
{
    if (!button || !button->GetButton())
        return;
    auto state = button == _Pressed ? PointerState::Pressed : button == _Hovered ? PointerState::Hovered : PointerState::Rest;
    button->GetButton()->SetPointer(state);
}

}
