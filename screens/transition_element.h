#pragma once

#include <initializer_list>

namespace orvane {

class Panel;
class Tweener;

// A part of a screen that fades by itself (a title, an image, a button).
class TransitionElement {
public:
    explicit TransitionElement(Panel& canvas)
        : _Canvas(&canvas)
    {
    }
    Panel& Canvas() const { return *_Canvas; }

private:
    Panel* _Canvas;
};

// One step of a screen's staggered fade: the part, and its delay from the fade's start in seconds.
struct PartFade {
    TransitionElement* part;
    double delay;
};

// Fades each part to `to` over `seconds`, each after its own delay (linear, as every screen fade).
void FadeParts(Tweener& tweener, float to, double seconds, std::initializer_list<PartFade> steps);
// Sets the parts' alpha at once, with no fade: how a screen starts and ends hidden.
void SetPartsAlpha(std::initializer_list<TransitionElement*> parts, float alpha);

}
