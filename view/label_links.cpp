/*
 * Finds where links are drawn by probing the label on a grid of points. A point that answers with
 * an href is matched to an entry of the text's link table, and the grid cell around it is merged
 * into that entry's rectangles. The result keeps the table's order, and a link that no point hits
 * stays null.
 */
#include "view/label_links.h"

#include "view/rich_text_markup.h"

#include <QMetaMethod>
#include <QQuickItem>

#include <algorithm>

namespace orvane {

std::vector<DrawnLink> MeasureDrawnLinks(QQuickItem& label, const RichText& text, qreal fontPixelSize)
{
    const auto& links = text.Links();
    std::vector<DrawnLink> drawn(links.size());
    int linkAtIndex = label.metaObject()->indexOfMethod("linkAt(double,double)");
    if (links.empty() || linkAtIndex < 0)
        return drawn;
    auto linkAt = label.metaObject()->method(linkAtIndex);
    // A 20 pixel font gives a step of 10, so points at 5, 15, 25; the floor of 4 bounds the calls
    // for tiny fonts.
    qreal step = std::max<qreal>(4, fontPixelSize / 2);
    // Text stands from the top: below its content there is nothing to find.
    qreal height = std::min(label.height(), label.property("contentHeight").toReal() + step);
    for (qreal y = step / 2; y < height; y += step) {
        for (qreal x = step / 2; x < label.width(); x += step) {
            QString href;
            linkAt.invoke(&label, Qt::DirectConnection, Q_RETURN_ARG(QString, href), Q_ARG(qreal, x), Q_ARG(qreal, y));
            if (href.isEmpty())
                continue;
            auto id = RichTextMarkup::LinkIdForHref(text, href);
            auto found = std::find_if(links.begin(), links.end(), [&](const RichTextLink& link) { return id && link.Id == *id; });
            if (found == links.end())
                continue;
            auto& link = drawn[static_cast<std::size_t>(found - links.begin())];
            QRectF cell(x - step / 2, y - step / 2, step, step);
            if (!link.Drawn()) {
                link.point = cell.center();
                link.firstLine = cell;
            } else if (cell.top() < link.firstLine.top() + fontPixelSize * 0.9) {
                // Still the first line: the rows half a line apart within one line's height.
                link.firstLine = link.firstLine.united(cell);
            }
            // Set last, since Drawn() above reads the box to recognise a link's first cell.
            link.box = link.Drawn() ? link.box.united(cell) : cell;
        }
    }
    return drawn;
}

}
