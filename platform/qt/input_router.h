#pragma once

#include "platform/geometry.h"

#include <string>
#include <vector>

namespace orvane {

class Device;
class Element;
class Slider;
class ScrollView;
class SwipePager;
class UiTree;

// Where a slider's handle sits and which value a point gives: one geometry for drawing and input.
struct SliderGeometry {
    static constexpr float MAX_HANDLE_RADIUS = 36;
    static float HandleRadius(const Rect& rect);
    // The handle's travel as a fraction 0..1 of the range for a value.
    static float Fraction(const Slider& slider);
    static float ValueAt(const Slider& slider, const Rect& rect, Vec2 point);
};

// Turns pointer input in layout units into the core's input: taps go to UiTree::TapAt, drags on a
// slider move its value between OnDragStart and OnDragEnd, drags and the wheel over a scroll view
// go to ScrollView::DragBy, sideways drags over a swipe pager's area to the pager. It decides
// nothing about what the input means; the core does.
class InputRouter {
public:
    // A press that moves further than this (layout units) is a drag, not a tap.
    static constexpr float TAP_SLOP = 30;
    // Layout units one wheel notch (120 eighths of a degree) scrolls.
    static constexpr float WHEEL_STEP = 120;

    InputRouter(UiTree& tree, Device* device);

    // Sideways drags that start on `area` move `pager`'s pages; both must outlive the router.
    void AttachPager(Element& area, SwipePager& pager);

    void Press(Vec2 point);
    void Move(Vec2 point);
    void Release(Vec2 point);
    // The pointer was taken away (window lost, touch cancelled): ends a drag without a tap.
    void Cancel();
    // `notches` up (positive) moves the content towards its top.
    void Wheel(Vec2 point, float notches);
    // Fingers on the screen, as the device reports them.
    void SetTouchCount(int touches);
    void PressKey(const std::string& key);

    bool Dragging() const { return _Mode != Mode::Idle && _Mode != Mode::Pressed; }

private:
    enum class Mode { Idle, Pressed, SliderDrag, ScrollDrag, PagerDrag };
    struct _PagerArea {
        Element* area;
        SwipePager* pager;
    };

    Element* _TopmostReachable(Vec2 point, bool (*wanted)(const Element&)) const;
    bool _Covered(const Element& element, Vec2 point) const;

    UiTree& _Tree;
    Device* _Device;
    Mode _Mode = Mode::Idle;
    Vec2 _PressPoint;
    Vec2 _LastPoint;
    Element* _Slider = nullptr;
    Element* _Scroll = nullptr;
    std::vector<_PagerArea> _PagerAreas;
    SwipePager* _Pager = nullptr;
};

}
