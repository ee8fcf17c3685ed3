#include "platform/core/slider.h"

#include "platform/core/facade_field.h"

#include <algorithm>

namespace orvane {

bool Slider::_Assign(float value) { return AssignField(_Owner, _Value, std::clamp(value, _Min, _Max)); }

void Slider::SetValue(float value)
{
    if (_Assign(value))
        OnValueChanged.Raise(_Value);
}

void Slider::SetValueWithoutNotify(float value) { _Assign(value); }
void Slider::SetAccessibleName(std::string name) { AssignField(_Owner, _AccessibleName, name); }

void Slider::SetRange(float min, float max)
{
    if (min == _Min && max == _Max)
        return;
    _Min = min;
    _Max = max;
    // A screen reader is told the range, so a new range is a change even when the value stays.
    if (!_Assign(_Value))
        _Owner.MarkChanged();
}

void Slider::SetFocused(bool focused) { AssignField(_Owner, _Focused, focused); }

}
