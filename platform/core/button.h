#pragma once

#include "platform/core/event.h"

#include <string>

namespace orvane {

class Element;

// Where the pointer is on a button, as the input router sees it, for the view to draw.
enum class PointerState { Rest, Hovered, Pressed };

class Button {
public:
    explicit Button(Element& owner)
        : _Owner(owner)
    {
    }
    Element& Owner() const { return _Owner; }
    Event<> OnClick;
    bool Interactable() const { return _Interactable; }
    void SetInteractable(bool interactable);
    // The name a screen reader says ("Close", "Play").
    const std::string& AccessibleName() const { return _AccessibleName; }
    void SetAccessibleName(std::string name);
    // Set by the input router: held by a finger or the mouse, or under the mouse.
    PointerState Pointer() const { return _Pointer; }
    void SetPointer(PointerState state);
    // Set by the input router: the button the keyboard's Enter and Space activate.
    bool Focused() const { return _Focused; }
    void SetFocused(bool focused);

private:
    Element& _Owner;
    bool _Interactable = true;
    std::string _AccessibleName;
    PointerState _Pointer = PointerState::Rest;
    bool _Focused = false;
};

}
