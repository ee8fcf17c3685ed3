#pragma once

#include "platform/core/element.h"
#include "platform/core/ui_tree.h"

namespace orvane {

// Sets a facade's field and tells the tree that it changed; false, and no change, when the value
// is already there.
template <typename T>
bool AssignField(Element& owner, T& field, const T& value)
{
    if (field == value)
        return false;
    field = value;
    owner.MarkChanged();
    return true;
}

}
