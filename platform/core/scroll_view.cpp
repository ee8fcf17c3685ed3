/*
 * Converts drags into a clamped vertical position stored through AssignField, which decides
 * whether OnScrolled is raised.
 */
#include "platform/core/scroll_view.h"

#include "platform/core/facade_field.h"

#include <algorithm>

namespace orvane {

void ScrollView::SetVerticalNormalizedPosition(float position)
{
    if (AssignField(_Owner, _Vertical, std::clamp(position, 0.0f, 1.0f)))
        OnScrolled.Raise(_Vertical);
}

void ScrollView::DragBy(float dy)
{
    float viewport = _Owner.Rect().WorldRect().height;
    float content = _Content ? _Content->Rect().WorldRect().height : viewport;
    // Content 1000 high in a 400 viewport leaves 600, so dy -150 moves the position by -0.25.
    float range = content - viewport;
    if (range <= 0)
        return;
    // Dragging the content up (negative dy) moves towards the bottom.
    SetVerticalNormalizedPosition(_Vertical + dy / range);
}

}
