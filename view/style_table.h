#pragma once

#include <QColor>
#include <QString>

#include <string_view>

namespace orvane {

// How one element style looks: the one place that turns the core's style hints ("title",
// "button", "sheet"...) into colours, fonts and shapes. Sizes are layout units.
struct StyleLook {
    QColor background = Qt::transparent;
    qreal radius = 0;
    QColor border = Qt::transparent;
    qreal borderWidth = 0;

    QColor textColor;
    QColor linkColor;
    QString fontFamily;
    qreal fontPixelSize = 40;
    int fontWeight = 400; // QFont::Weight
    bool italic = false;
    Qt::Alignment horizontalAlignment = Qt::AlignLeft;
    Qt::Alignment verticalAlignment = Qt::AlignTop;
    bool wrap = true;
    qreal textInset = 0;
    qreal lineHeight = 1.0;
    // Drawn behind a text's lines where it sits on the star field; transparent for none.
    QColor textBacking = Qt::transparent;

    // Sliders and progress bars.
    QColor trackColor;
    QColor fillColor;
    QColor handleColor;

    // A screen reader announces texts of this look as headings.
    bool heading = false;

    // An image element without a picture is drawn as a plain bar in the image's tint (indicator
    // lines whose colour the core animates).
    bool tintBar = false;
};

class StyleTable {
public:
    // The look of `style`; unknown styles (logged once each) look like an element without style.
    static const StyleLook& Look(std::string_view style);
};

}
