#pragma once

#include "platform/core/rich_text.h"

#include <QColor>
#include <QString>

#include <optional>
#include <string>

namespace orvane {

// The label tag dialect as Qt rich text: the view draws the HTML with a QQuickText and finds links
// with its linkAt, so drawing and hit-testing share one layout. A link's href is its index in the
// parsed link table, so identifiers with any characters survive the round trip.
class RichTextMarkup {
public:
    static QString ToQtHtml(const RichText& text, const QColor& linkColor);
    // The identifier behind an href that ToQtHtml wrote for `text`; none for anything else.
    static std::optional<std::string> LinkIdForHref(const RichText& text, const QString& href);
    // Plain text as Qt rich text would show it literally (for labels without the dialect).
    static QString Escape(const QString& text);
};

}
