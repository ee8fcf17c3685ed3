#pragma once

#include "platform/core/event.h"

#include <string>

namespace orvane {

class Element;

class Slider {
public:
    explicit Slider(Element& owner)
        : _Owner(owner)
    {
    }
    Element& Owner() const { return _Owner; }
    float Value() const { return _Value; }
    // Clamps to the range and raises OnValueChanged when the value changed.
    void SetValue(float value);
    // The no-echo path for values the program pushes in.
    void SetValueWithoutNotify(float value);
    float MinValue() const { return _Min; }
    float MaxValue() const { return _Max; }
    void SetRange(float min, float max);
    // What the slider sets, as a screen reader says it ("Volume").
    const std::string& AccessibleName() const { return _AccessibleName; }
    void SetAccessibleName(std::string name);

    // Set by the input router: the slider the keyboard's arrows move.
    bool Focused() const { return _Focused; }
    void SetFocused(bool focused);
    Event<float> OnValueChanged;
    Event<> OnDragStart;
    Event<> OnDragEnd;

private:
    bool _Assign(float value);
    Element& _Owner;
    float _Value = 0;
    float _Min = 0;
    float _Max = 1;
    std::string _AccessibleName;
    bool _Focused = false;
};

}
