/*
 * Checks the way from escaped Markdown to rich text: Convert resolves the backslash escapes, turns
 * the result into HTML, then rewrites tags and entities. The result keeps the HTML beside the
 * final text, so a test can tell which stage changed something, and the Unescaped flag says
 * whether the first stage was accepted. The fixture captures the log because a refusal shows up
 * there as a warning.
 */
#include "content/rich_text_converter.h"

#include "platform/core/log.h"

#include <gtest/gtest.h>

#include <string>

namespace orvane {
namespace {

// The opening stops at `<link=`: the tests add the quoted address, any further attribute and the
// closing bracket themselves.
constexpr const char* LINK_START = "<color=#4A90E2><b><link=";
constexpr const char* LINK_END = "</link></b></color>";

class RichTextConverterTest : public testing::Test {
protected:
    CaptureLog _Log;
};

TEST_F(RichTextConverterTest, TwoParagraphsEndWithTwoLineFeedsEach)
{
    const auto conversion = RichTextConverter::Convert("A\n\nB");
    EXPECT_EQ(conversion.Html, "<p>A</p>\n<p>B</p>\n");
    // A closing paragraph tag with its line feed becomes two line feeds, also after the last
    // paragraph.
    EXPECT_EQ(conversion.Text, "A\n\nB\n\n");
    EXPECT_TRUE(conversion.Unescaped);
}

TEST_F(RichTextConverterTest, AmpersandInLinkTargetIsPlainInTheLinkIdentifier)
{
    const auto conversion = RichTextConverter::Convert("[Site](https://x.org/?a=1&b=2)");
    // The HTML holds "a=1&amp;b=2" in the href. The ampersand rewrite reaches inside the tag, so
    // the identifier is the address as it was typed.
    EXPECT_EQ(conversion.Text, std::string(LINK_START) + "\"https://x.org/?a=1&b=2\">Site" + LINK_END + "\n\n");
}

TEST_F(RichTextConverterTest, EscapedAmpersandBeforeQuotEndsAsDoubleQuote)
{
    // The converter decodes the source's "&amp;" and writes "&amp;quot;"; the ampersand rewrite
    // comes first and makes it "&quot;", which the quote rewrite then turns into a double quote.
    const auto conversion = RichTextConverter::Convert("say &amp;quot;hi&amp;quot;");
    EXPECT_EQ(conversion.Html, "<p>say &amp;quot;hi&amp;quot;</p>\n");
    EXPECT_EQ(conversion.Text, "say \"hi\"\n\n");
}

TEST_F(RichTextConverterTest, SpelledOutQuoteEntityEndsAsDoubleQuote)
{
    EXPECT_EQ(RichTextConverter::Convert("&quot;x&quot;").Text, "\"x\"\n\n");
    // Entities are not decoded in a code span, so the HTML holds "&amp;quot;" and needs both
    // rewrites to become a quote. The code tag itself passes through.
    EXPECT_EQ(RichTextConverter::Convert("`&quot;`").Text, "<code>\"</code>\n\n");
}

TEST_F(RichTextConverterTest, BackslashBeforeAsteriskIsConsumedByUnescaping)
{
    // Unescaping leaves a bare asterisk, so the converter sees emphasis markers.
    const auto conversion = RichTextConverter::Convert("\\*word\\*");
    EXPECT_TRUE(conversion.Unescaped);
    EXPECT_EQ(conversion.Text, "<i>word</i>\n\n");
}

TEST_F(RichTextConverterTest, EmptyTextStaysEmpty)
{
    const auto conversion = RichTextConverter::Convert("");
    EXPECT_EQ(conversion.Text, "");
    EXPECT_EQ(conversion.Html, "");
    EXPECT_TRUE(_Log.Texts(LogLevel::Warning).empty());
}

TEST_F(RichTextConverterTest, LinkWithTitleKeepsTitleInsideTheLinkTag)
{
    const auto conversion = RichTextConverter::Convert("[Site](https://x.org \"The site\")");
    // Only the start of the anchor tag is replaced, so whatever follows the address up to the
    // bracket stays.
    EXPECT_EQ(conversion.Text, std::string(LINK_START) + "\"https://x.org\" title=\"The site\">Site" + LINK_END + "\n\n");
}

TEST_F(RichTextConverterTest, StyledCreditsList)
{
    // Two spaces before the line feed make a hard break, whose tag stays in the text. The escaped
    // hyphen comes out bare.
    const auto conversion = RichTextConverter::Convert("**Director**  \n*Ana* \\- [studio](https://s.example/a?x=1&y=2)");
    EXPECT_EQ(conversion.Text, "<b>Director</b><br />\n<i>Ana</i> - " + std::string(LINK_START)
        + "\"https://s.example/a?x=1&y=2\">studio" + LINK_END + "\n\n");
}

struct RefusedCase {
    const char* Name;
    std::string Markdown;
    std::string Text;
};

// WithParamInterface adds the table rows to the existing fixture; TestWithParam would bring in a
// second testing::Test base.
class RichTextConverterRefused : public RichTextConverterTest, public testing::WithParamInterface<RefusedCase> {};

// A refused text is still converted and rewritten, only without unescaping, and a warning says so.
TEST_P(RichTextConverterRefused, GoesOnWithoutUnescapingAndWarns)
{
    const auto conversion = RichTextConverter::Convert(GetParam().Markdown);
    EXPECT_FALSE(conversion.Unescaped);
    EXPECT_EQ(conversion.Text, GetParam().Text);
    ASSERT_EQ(_Log.Texts(LogLevel::Warning).size(), 1u);
    EXPECT_NE(_Log.Texts(LogLevel::Warning)[0].find("unescape"), std::string::npos);
}

// Markdown drops a backslash only before ASCII punctuation: the one before the underscore goes,
// while those before U and q and at the end of the text stay.
INSTANTIATE_TEST_SUITE_P(Table, RichTextConverterRefused,
    testing::Values(
        // The converter then reads the backslashes as Markdown escapes itself.
        RefusedCase{"Underscore", "snake\\_case and *em*", "snake_case and <i>em</i>\n\n"},
        RefusedCase{"LetterThatIsNoEscape", "C:\\Users\\q", "C:\\Users\\q\n\n"},
        RefusedCase{"TrailingBackslash", "**end**\\", "<b>end</b>\\\n\n"}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.Name); });

}
}
