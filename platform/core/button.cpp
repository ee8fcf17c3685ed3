/*
 * Each setter passes its field to AssignField, so repeating a value does nothing and a new one
 * marks the owner's tree as changed.
 */
#include "platform/core/button.h"

#include "platform/core/facade_field.h"

namespace orvane {

void Button::SetInteractable(bool interactable) { AssignField(_Owner, _Interactable, interactable); }
void Button::SetAccessibleName(std::string name) { AssignField(_Owner, _AccessibleName, name); }
void Button::SetPointer(PointerState state) { AssignField(_Owner, _Pointer, state); }
void Button::SetFocused(bool focused) { AssignField(_Owner, _Focused, focused); }

}
