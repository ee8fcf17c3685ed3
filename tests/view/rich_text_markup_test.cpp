/*
 * Checks that parsed rich text survives Qt's HTML import. Each test parses markup with
 * RichText::Parse, turns it into HTML, loads that into a QTextDocument and inspects the document,
 * so what is compared is Qt's reading and not the HTML string itself. One test compares the text,
 * one the character formats and one the link targets.
 */
#include "view/rich_text_markup.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace orvane {
namespace {

const QColor LINK(0x4A, 0x90, 0xE2);

TEST(RichTextMarkupTest, ShowsTheVisibleTextExactly)
{
    const char* cases[] = {
        "plain text",
        "<b>bold</b> and <i>italic</i>",
        "a < b && c > d \"quoted\"",
        "two  spaces\nand a line",
        "&lt;not an entity&gt;",
        "<color=#FF0000>red</color> <link=\"x\">link</link>",
        "<u>unknown tags stay</u>",
    };
    for (const char* text : cases) {
        auto parsed = RichText::Parse(text);
        QTextDocument document;
        document.setHtml(RichTextMarkup::ToQtHtml(parsed, LINK));
        // Qt writes the paragraph's line feed as U+2029 in plain text.
        auto shown = document.toPlainText().replace(QChar(0x2029), QLatin1Char('\n'));
        EXPECT_EQ(shown.toStdString(), parsed.VisibleText()) << text;
    }
}

TEST(RichTextMarkupTest, RunsKeepTheirStyles)
{
    auto parsed = RichText::Parse("<b>B</b><i>I</i><color=#00FF0080>C</color><link=\"id\">L</link>");
    QTextDocument document;
    document.setHtml(RichTextMarkup::ToQtHtml(parsed, LINK));
    auto format = [&](int position) {
        QTextCursor cursor(&document);
        // charFormat() describes the character before the cursor, so the B at position 0 is read
        // with the cursor at 1.
        cursor.setPosition(position + 1);
        return cursor.charFormat();
    };
    EXPECT_EQ(format(0).fontWeight(), QFont::Bold);
    EXPECT_TRUE(format(1).fontItalic());
    // The last two hex digits are the alpha: 80 is 128.
    EXPECT_EQ(format(2).foreground().color(), QColor(0, 255, 0, 128));
    EXPECT_TRUE(format(3).isAnchor());
    EXPECT_EQ(format(3).foreground().color(), LINK) << "a link without its own colour takes the link colour";
}

TEST(RichTextMarkupTest, HrefsMapBackToIdentifiers)
{
    auto parsed = RichText::Parse("<link=\"a <odd> & id\">one</link> <link=\"https://x.test/?q=1&r=2\">two</link>");
    QTextDocument document;
    document.setHtml(RichTextMarkup::ToQtHtml(parsed, LINK));
    std::vector<std::string> found;
    // Qt starts a new fragment where the character format changes, so the plain space keeps the
    // two links apart and each one gives its identifier once, in text order.
    for (auto block = document.begin(); block != document.end(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isAnchor())
                if (auto id = RichTextMarkup::LinkIdForHref(parsed, it.fragment().charFormat().anchorHref()))
                    found.push_back(*id);
    std::vector<std::string> expected;
    for (const auto& link : parsed.Links())
        expected.push_back(link.Id);
    EXPECT_EQ(found, expected);
    // With two links, 7 and -1 name neither, and the last address is only the beginning of the
    // second identifier, which must not count as a match.
    EXPECT_EQ(RichTextMarkup::LinkIdForHref(parsed, "7"), std::nullopt);
    EXPECT_EQ(RichTextMarkup::LinkIdForHref(parsed, "-1"), std::nullopt);
    EXPECT_EQ(RichTextMarkup::LinkIdForHref(parsed, "https://x.test"), std::nullopt);
}

}
}
