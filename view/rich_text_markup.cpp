/*
 * Turns the core's rich text runs into HTML for Qt, and an href from that HTML back into the
 * link's id. Both directions rest on one convention: the href is the link's index in Links(), so
 * it only makes sense with the same text.
 */
#include "view/rich_text_markup.h"

namespace orvane {

namespace {

QString CssColor(const RichTextColor& color)
{
    if (color.Alpha == 255)
        return QColor(color.Red, color.Green, color.Blue).name(QColor::HexRgb);
    // Alpha is written as a percentage with one decimal: 128 becomes 50.2%.
    return QStringLiteral("rgba(%1,%2,%3,%4%)")
        .arg(color.Red)
        .arg(color.Green)
        .arg(color.Blue)
        .arg(QString::number(color.Alpha * 100.0 / 255.0, 'f', 1));
}

}

QString RichTextMarkup::Escape(const QString& text) { return text.toHtmlEscaped(); }

QString RichTextMarkup::ToQtHtml(const RichText& text, const QColor& linkColor)
{
    // pre-wrap keeps the label's spaces and line feeds as written, as the core counts them.
    QString html = QStringLiteral("<div style=\"white-space:pre-wrap\">");
    for (const auto& run : text.Runs()) {
        QString body = Escape(QString::fromStdString(run.Text));
        if (run.Bold)
            body = QStringLiteral("<b>") + body + QStringLiteral("</b>");
        if (run.Italic)
            body = QStringLiteral("<i>") + body + QStringLiteral("</i>");
        // A run's own color wins over the link color; with neither, this stays empty and no span
        // is written.
        QString color;
        if (run.Color)
            color = CssColor(*run.Color);
        else if (run.Link >= 0)
            color = linkColor.name(QColor::HexRgb);
        if (!color.isEmpty())
            body = QStringLiteral("<span style=\"color:%1\">").arg(color) + body + QStringLiteral("</span>");
        if (run.Link >= 0)
            body = QStringLiteral("<a href=\"%1\">").arg(run.Link) + body + QStringLiteral("</a>");
        html += body;
    }
    html += QStringLiteral("</div>");
    return html;
}

std::optional<std::string> RichTextMarkup::LinkIdForHref(const RichText& text, const QString& href)
{
    bool ok = false;
    int index = href.toInt(&ok);
    // With three links, "0" to "2" are accepted; "3", "-1" or a web address gives no id.
    if (!ok || index < 0 || index >= static_cast<int>(text.Links().size()))
        return std::nullopt;
    return text.Links()[index].Id;
}

}
