#pragma once

#include "platform/core/drag_velocity.h"
#include "platform/core/event.h"
#include "platform/core/frame_loop.h"
#include "platform/core/geometry.h"
#include "platform/core/text_label.h"
#include "platform/core/ui_tree.h"

#include <optional>
#include <string>
#include <vector>

namespace orvane {

class Device;
class Element;
class ScrollView;
class Slider;
class SwipePager;

// Where a slider's handle sits and which value a point gives: one geometry for drawing and input.
struct SliderGeometry {
    static constexpr float MAX_HANDLE_RADIUS = 36;
    static float HandleRadius(const Rect& rect);
    // The handle's travel as a fraction 0..1 of the range for a value.
    static float Fraction(const Slider& slider);
    static float ValueAt(const Slider& slider, const Rect& rect, Vec2 point);
    // The point on the slider's middle line that gives `value` (clamped to the range), to within
    // the rounding of a screen position.
    static Vec2 PointFor(const Slider& slider, const Rect& rect, float value);
};

// How fast the pointer went when it was let go: measured from its last moves, or at rest (a
// finger that stopped before it lifted).
enum class ReleaseSpeed { Measured, AtRest };

// The one input path of the app: the window and the driver hand it presses, moves, releases,
// the mouse's hover, the wheel and keys, in layout units. Taps go to UiTree::TapAt, drags on a
// slider move its value between OnDragStart and OnDragEnd, drags and the wheel over a scroll view
// go to ScrollView::DragBy, sideways drags over a swipe pager's area to the pager. A scroll drag
// let go while moving glides on (ScrollView::Glide), stepped by the frame loop's frames until it
// stops, a press catches it, or its view goes inactive. It marks the
// button under a held press or the mouse (Button::Pointer) and the keyboard's focus
// (Button::Focused); Ctrl+Q and Ctrl+W ask for the window's close; the back keys tap the close button of what is open or the back button, Tab moves the
// focus over the reachable buttons, Enter and Space tap the focused one: every tap, whatever
// started it, is a press and a release here. The links of a label that takes taps are Tab stops
// too, in reading order among the controls; Enter opens the focused one with a tap on it.
class InputRouter {
public:
    // A press that moves further than this (layout units) is a drag, not a tap.
    static constexpr float TAP_SLOP = 30;
    // Layout units one wheel notch (120 eighths of a degree) scrolls.
    static constexpr float WHEEL_STEP = 120;

    // Without a frame loop a let-go scroll drag stops where it is.
    InputRouter(UiTree& tree, Device* device, FrameLoop* loop = nullptr);
    ~InputRouter();
    InputRouter(const InputRouter&) = delete;
    InputRouter& operator=(const InputRouter&) = delete;

    // Sideways drags that start on `area` move `pager`'s pages; both must outlive the router.
    // Attaching the same pair again changes nothing.
    void AttachPager(Element& area, SwipePager& pager);
    bool IsPagerArea(const Element& element) const;
    // The buttons the back keys (Escape, Backspace, a phone's Back) tap: the close button of what
    // is open (the topmost a finger could tap), else a back button a finger could tap. They must
    // outlive the router.
    void AddCloseButton(Element& button);
    void AddBackButton(Element& button);

    void Press(Vec2 point);
    void Move(Vec2 point);
    // The tap the release gave; refused when it gave none (a drag, or nothing there).
    TapResult Release(Vec2 point, ReleaseSpeed speed = ReleaseSpeed::Measured);
    // The pointer was taken away (window lost, touch cancelled): ends a drag without a tap.
    void Cancel();
    // The mouse moved with no button held; Leave: it left the window.
    void Hover(Vec2 point);
    void Leave();
    // `notches` up (positive) moves the content towards its top, or a slider under the mouse up.
    void Wheel(Vec2 point, float notches);
    // The horizontal wheel (a touchpad's sideways swipe): `notches` left (positive) turns a swipe
    // pager under the mouse back a page, right forward.
    void WheelSideways(Vec2 point, float notches);
    // Fingers on the screen, as the device reports them.
    void SetTouchCount(int touches);
    // A key by the device's name ("space", "escape", "tab", "shift+tab", "return", "left",
    // "pageup", "home", "ctrl+q"). Tab reaches the buttons, sliders and links; the arrows move a focused
    // slider, else Left and Right turn the swipe pager on screen; Page Up, Page Down, Home and End
    // scroll the topmost scroll view on screen.
    void PressKey(const std::string& key);
    // The share of a slider's range one arrow key or wheel notch moves it.
    static constexpr float SLIDER_STEP = 0.05f;
    // A screen reader's requests, which name their element instead of a point on the screen: a
    // press on it (at `point`, layout units, for a link of a label), and a new value for a slider
    // (nothing for an element without one).
    TapResult AccessiblePress(Element& element);
    TapResult AccessiblePress(Element& element, Vec2 point);
    void AccessibleSetValue(Element& element, float value);

    // Ctrl+Q or Ctrl+W: the person asks to close the window (the app has one), as the window's
    // close button does; the view closes it.
    Event<> OnCloseRequested;

    // The mouse is over a button or a slider: what a click or drag acts on.
    bool OverControl() const { return _Hovered || _HoverOnSlider; }

    bool Dragging() const { return _Mode != Mode::Idle && _Mode != Mode::Pressed; }
    // The scroll view a let-go drag is carrying on, if any.
    const ScrollView* Gliding() const { return _Gliding; }
    const Element* Focused() const { return _Focused; }
    // The link of the focused label the focus is on, if it is on a link.
    const std::optional<LinkArea>& FocusedLink() const { return _FocusedLink; }

private:
    enum class Mode { Idle, Pressed, SliderDrag, ScrollDrag, PagerDrag };
    struct _PagerArea {
        Element* area;
        SwipePager* pager;
    };

    Element* _TopmostReachable(Vec2 point, bool (*wanted)(const Element&)) const;
    bool _Takes(const Element& element, Vec2 point) const;
    void _PressAt(Vec2 point);
    void _End();
    // A press and a release at the centre of `element`, as a finger's tap.
    bool _Tappable(Element& element) const;
    bool _Reachable(const Element& element) const;
    void _TapCentre(const Element& element);
    void _Back();
    void _StepSlider(Slider& slider, float steps);
    void _TurnPage(SwipePager& pager, int step);
    SwipePager* _PagerOnScreen() const;
    ScrollView* _ScrollOnScreen() const;
    bool _ScrollKey(const std::string& key);
    // One stop of the keyboard's focus: a button, a slider, or one link of a label.
    struct _FocusStop {
        Element* element;
        std::optional<LinkArea> link;
        Rect place;
    };
    void _MoveFocus(int step);
    std::vector<_FocusStop> _FocusOrder() const;
    std::vector<LinkArea> _ReachableLinks(Element& label) const;
    void _OpenFocusedLink();
    void _Mark(Element*& mark, Element* button);
    void _SetFocused(Element* element, std::optional<LinkArea> link = std::nullopt);
    void _ShowPointer(Element* button);
    double _Now() const;
    void _StartGlide(ScrollView& scroll);
    void _StepGlide(double seconds);
    // Stops a glide; true when one was running.
    bool _StopGlide();

    UiTree& _Tree;
    Device* _Device;
    FrameLoop* _Loop;
    Mode _Mode = Mode::Idle;
    Vec2 _PressPoint;
    double _PressTime = 0;
    // The press stopped a glide: letting it go taps nothing.
    bool _Caught = false;
    DragVelocity _Velocity;
    ScrollView* _Gliding = nullptr;
    Event<double>::Token _FrameToken = 0;
    FrameWant _GlideFrames;
    Vec2 _LastPoint;
    Element* _Slider = nullptr;
    Element* _Scroll = nullptr;
    std::vector<_PagerArea> _PagerAreas;
    SwipePager* _Pager = nullptr;
    float _SidewaysNotches = 0;
    bool _HoverOnSlider = false;
    std::vector<Element*> _CloseButtons;
    std::vector<Element*> _BackButtons;
    // Elements live as long as the tree, which outlives the router.
    Element* _Pressed = nullptr;
    Element* _Hovered = nullptr;
    Element* _Focused = nullptr;
    // The link of the focused label the focus is on.
    std::optional<LinkArea> _FocusedLink;
};

}
