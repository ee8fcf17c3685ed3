#pragma once

#include "platform/core/geometry.h"

namespace orvane {

class Element;

// Places an element's active children in rows of cells.
class GridLayout {
public:
    explicit GridLayout(Element& owner)
        : _Owner(owner)
    {
    }
    Element& Owner() const { return _Owner; }
    Vec2 CellSize() const { return _CellSize; }
    void SetCellSize(Vec2 size);
    Vec2 Spacing() const { return _Spacing; }
    void SetSpacing(Vec2 spacing);
    int Columns() const { return _Columns; }
    void SetColumns(int columns);
    // Places the active children in rows, left to right, and sizes the owner to hold them.
    void Arrange();

private:
    Element& _Owner;
    Vec2 _CellSize { 100, 100 };
    Vec2 _Spacing;
    int _Columns = 3;
};

class AspectRatioFitter {
public:
    explicit AspectRatioFitter(Element& owner)
        : _Owner(owner)
    {
    }
    Element& Owner() const { return _Owner; }
    float AspectRatio() const { return _AspectRatio; }
    void SetAspectRatio(float ratio);

private:
    Element& _Owner;
    float _AspectRatio = 1;
};

}
