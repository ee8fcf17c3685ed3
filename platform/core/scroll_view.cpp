#include "platform/core/scroll_view.h"

#include "platform/core/element.h"
#include "platform/core/facade_field.h"

#include <algorithm>
#include <cmath>

namespace orvane {

std::optional<Rect> ScrollView::NearArea(const Element& element, const Rect& world, const Rect& view)
{
    auto* scroll = element.Parent() ? element.Parent()->GetScroll() : nullptr;
    if (!scroll || scroll->Content() != &element)
        return std::nullopt;
    return Rect { world.x, view.y - view.height, world.width, view.height * 3 };
}

void ScrollView::SetVerticalNormalizedPosition(float position)
{
    StopGlide();
    _MoveTo(position);
}

void ScrollView::_MoveTo(float position)
{
    if (AssignField(_Owner, _Vertical, std::clamp(position, 0.0f, 1.0f)))
        OnScrolled.Raise(_Vertical);
}

void ScrollView::DragBy(float dy)
{
    float viewport = _Owner.Rect().WorldRect().height;
    float content = _Content ? _Content->Rect().WorldRect().height : viewport;
    float range = content - viewport;
    if (range <= 0)
        return;
    // Dragging the content up (negative dy) moves towards the bottom.
    _MoveTo(_Vertical + dy / range);
}

void ScrollView::Glide(float speed)
{
    _Speed = std::abs(speed) < MIN_GLIDE_SPEED ? 0 : std::clamp(speed, -MAX_GLIDE_SPEED, MAX_GLIDE_SPEED);
}

void ScrollView::StepGlide(double seconds)
{
    if (_Speed == 0 || seconds <= 0)
        return;
    // The distance of an exponential slow-down over the step, whatever the step's length, so a
    // glide covers the same ground at any frame rate.
    double decay = std::exp(-seconds / GLIDE_TIME_CONSTANT);
    float before = _Vertical;
    DragBy(static_cast<float>(_Speed * GLIDE_TIME_CONSTANT * (1 - decay)));
    _Speed = static_cast<float>(_Speed * decay);
    bool atEnd = _Speed < 0 ? _Vertical <= 0 : _Vertical >= 1;
    if (std::abs(_Speed) < MIN_GLIDE_SPEED || atEnd || _Vertical == before)
        _Speed = 0;
}

}
