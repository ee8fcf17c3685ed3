/*
 * Places active children in a grid and sizes the owner to fit; the setters hand their changes to
 * AssignField together with the owner.
 */
#include "platform/core/layout.h"

#include "platform/core/facade_field.h"

#include <algorithm>

namespace orvane {

void GridLayout::SetCellSize(Vec2 size) { AssignField(_Owner, _CellSize, size); }
void GridLayout::SetSpacing(Vec2 spacing) { AssignField(_Owner, _Spacing, spacing); }
// At least 1, because Arrange divides by it.
void GridLayout::SetColumns(int columns) { AssignField(_Owner, _Columns, std::max(1, columns)); }

void GridLayout::Arrange()
{
    // Counts active children only, so an inactive one leaves no gap.
    int index = 0;
    for (auto* child : _Owner.Children()) {
        if (!child->ActiveSelf())
            continue;
        int row = index / _Columns;
        int column = index % _Columns;
        child->Rect().SetFrame({ column * (_CellSize.x + _Spacing.x), row * (_CellSize.y + _Spacing.y), _CellSize.x, _CellSize.y });
        ++index;
    }
    // Rounds up: 7 children in 3 columns give (7 + 2) / 3 = 3 rows, and none give 0 rows and
    // height 0.
    int rows = (index + _Columns - 1) / _Columns;
    auto frame = _Owner.Rect().Frame().value_or(Rect { 0, 0, _Owner.Rect().WorldRect().width, 0 });
    frame.height = rows * _CellSize.y + std::max(0, rows - 1) * _Spacing.y;
    _Owner.Rect().SetFrame(frame);
}

void AspectRatioFitter::SetAspectRatio(float ratio) { AssignField(_Owner, _AspectRatio, ratio); }

}
