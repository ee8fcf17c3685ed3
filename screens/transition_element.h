#pragma once

namespace orvane {

class Panel;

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

}
