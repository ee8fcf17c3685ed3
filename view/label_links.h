#pragma once

#include "platform/core/rich_text.h"

#include <QPointF>
#include <QRectF>

#include <vector>

class QQuickItem;

namespace orvane {

// Where one link of a rich label is drawn, in the label item's coordinates; all null when it is
// not drawn (clipped away).
struct DrawnLink {
    QRectF box;       // around all its lines
    QRectF firstLine; // its first stretch of text, where the keyboard's ring goes
    QPointF point;    // a point on it, the first one found: where a press on it lands

    bool Drawn() const { return !box.isNull(); }
};

// Finds each link of `text` (one entry per link of its link table) by asking the label's own
// layout (its linkAt) at points half a line apart, so that the places are those of the drawn text.
std::vector<DrawnLink> MeasureDrawnLinks(QQuickItem& label, const RichText& text, qreal fontPixelSize);

}
