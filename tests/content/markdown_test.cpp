/*
 * Feeds short Markdown samples to Markdown::ToHtml and compares the HTML byte for byte, down to
 * attribute order, entities and line feeds. Each table row runs as a test of its own, and a
 * separate test covers text with an embedded NUL.
 */
#include "content/markdown.h"

#include <gtest/gtest.h>

#include <string>

namespace orvane {
namespace {

struct ShapeCase {
    const char* Name;
    std::string Markdown;
    std::string Html;
};

class MarkdownShapes : public testing::TestWithParam<ShapeCase> {};

// The tag rewriting relies on these exact shapes of the converter's output.
TEST_P(MarkdownShapes, AreTheOnesTheRewritingExpects)
{
    EXPECT_EQ(Markdown::ToHtml(GetParam().Markdown), GetParam().Html);
}

// The last argument makes each row's Name part of the test name, so names must be unique and free
// of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Converter, MarkdownShapes,
    testing::Values(
        ShapeCase{"Paragraphs", "A\n\nB", "<p>A</p>\n<p>B</p>\n"},
        ShapeCase{"Emphasis", "*a* **b**", "<p><em>a</em> <strong>b</strong></p>\n"},
        ShapeCase{"LinkHrefFirstThenTitle", "[t](https://x.org/?a=1&b=2 \"T\")",
            "<p><a href=\"https://x.org/?a=1&amp;b=2\" title=\"T\">t</a></p>\n"},
        ShapeCase{"SoftBreakIsLineFeed", "a\nb", "<p>a\nb</p>\n"},
        ShapeCase{"HardBreak", "a  \nb", "<p>a<br />\nb</p>\n"},
        ShapeCase{"TightListHasNoParagraphs", "- a\n- b", "<ul>\n<li>a</li>\n<li>b</li>\n</ul>\n"},
        ShapeCase{"TextEntities", "a & b < c > d \"e\"", "<p>a &amp; b &lt; c &gt; d &quot;e&quot;</p>\n"},
        ShapeCase{"RawInlineHtmlKept", "x <br> <span class=\"c\">y</span>", "<p>x <br> <span class=\"c\">y</span></p>\n"},
        ShapeCase{"RawBlockHtmlKept", "<div>\nz\n</div>", "<div>\nz\n</div>\n"},
        ShapeCase{"Empty", "", ""}),
    [](const testing::TestParamInfo<ShapeCase>& info) { return std::string(info.param.Name); });

// The source string is built with an explicit length of 3, since a plain C string would end at the
// NUL and hold only "a".
TEST(Markdown, TextWithNulBytesIsConverted)
{
    // The converter replaces NUL with U+FFFD rather than stopping at it.
    EXPECT_EQ(Markdown::ToHtml(std::string("a\0b", 3)), "<p>a\xEF\xBF\xBD" "b</p>\n");
}

}
}
