#pragma once

#include "platform/core/event.h"

namespace orvane {

class Element;

class ScrollView {
public:
    explicit ScrollView(Element& owner)
        : _Owner(owner)
    {
    }
    Element& Owner() const { return _Owner; }
    // 1 is the top, 0 the bottom.
    float VerticalNormalizedPosition() const { return _Vertical; }
    void SetVerticalNormalizedPosition(float position);
    Element* Content() const { return _Content; }
    void SetContent(Element* content) { _Content = content; }
    // A drag by `dy` layout units (the view's flick, the driver's drag), over the content height.
    void DragBy(float dy);
    Event<float> OnScrolled;

private:
    Element& _Owner;
    Element* _Content = nullptr;
    float _Vertical = 1;
};

}
