#pragma once

#include "platform/core/event.h"
#include "platform/core/geometry.h"

#include <optional>

namespace orvane {

class Element;

class ScrollView {
public:
    explicit ScrollView(Element& owner)
        : _Owner(owner)
    {
    }
    Element& Owner() const { return _Owner; }
    // A let-go drag carries on at its speed and slows down with this time constant (seconds):
    // a glide goes about speed x GLIDE_TIME_CONSTANT further.
    static constexpr double GLIDE_TIME_CONSTANT = 0.35;
    // Layout units a second below which a glide does not start, or stops.
    static constexpr float MIN_GLIDE_SPEED = 60;
    static constexpr float MAX_GLIDE_SPEED = 8000;

    // 1 is the top, 0 the bottom. Setting it stops a glide.
    float VerticalNormalizedPosition() const { return _Vertical; }
    void SetVerticalNormalizedPosition(float position);
    Element* Content() const { return _Content; }
    void SetContent(Element* content) { _Content = content; }
    // A drag by `dy` layout units (the view's flick, the driver's drag), over the content height.
    void DragBy(float dy);
    // Carries the content on at `speed` (layout units a second, the sign of DragBy's dy), slowing
    // down on each StepGlide until it is slow or reaches an end.
    void Glide(float speed);
    void StopGlide() { _Speed = 0; }
    bool Gliding() const { return _Speed != 0; }
    float GlideSpeed() const { return _Speed; }
    // Moves a glide on by `seconds` of the frame loop's clock.
    void StepGlide(double seconds);
    Event<float> OnScrolled;

    // Where a view keeps drawn parts for the children of `element` (at `world`) when it is a scroll
    // view's content shown through `view`: the view and one view's height above and below it, so a
    // fling's next frames find their parts made. None for any other element.
    static std::optional<Rect> NearArea(const Element& element, const Rect& world, const Rect& view);

private:
    void _MoveTo(float position);

    Element& _Owner;
    Element* _Content = nullptr;
    float _Vertical = 1;
    float _Speed = 0;
};

}
