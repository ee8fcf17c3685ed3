/*
 * Checks the rewriting of converter HTML into the tags used for display against a slow reference
 * that applies the replacements one after another. Hand-written cases fix the expected text for
 * both versions. Three further tests only compare the two: over every short combination of pattern
 * pieces, over random fragments and bytes, and over what the Markdown converter makes of random
 * input.
 */
#include "content/content_utility.h"

#include "content/markdown.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace orvane {
namespace {

// The tag rewriting as it is defined: twelve replace-all passes, each over the result of the one
// before. Kept deliberately literal; the fast version must agree with it everywhere.
std::string LiteralTwelveReplacements(std::string text)
{
    // The order is part of the definition, since a later step sees what earlier ones produced.
    // With the ampersand step before the quote step, &amp;quot; becomes &quot; and then a plain
    // quote; the other way round it would stop at &quot;.
    static const std::pair<std::string, std::string> STEPS[] = {
        {"<p>", ""}, {"</p>", "\n"}, {"<em>", "<i>"}, {"</em>", "</i>"}, {"<strong>", "<b>"},
        {"</strong>", "</b>"}, {"<br>", "\n"}, {"<br/>", "\n"}, {"<a href", "<color=#4A90E2><b><link"},
        {"</a>", "</link></b></color>"}, {"&amp;", "&"}, {"&quot;", "\""},
    };
    for (const auto& [find, replace] : STEPS) {
        std::string out;
        std::size_t from = 0;
        // The search resumes behind the match in the unchanged input, so text that a replacement
        // brings together is not matched again in the same pass. In <<p>p> the inner tag goes and
        // the <p> that forms around the gap stays.
        for (std::size_t at = text.find(find); at != std::string::npos; at = text.find(find, from)) {
            out.append(text, from, at - from);
            out.append(replace);
            from = at + find.size();
        }
        // Copies what follows the last match, or the whole text if there was none.
        out.append(text, from);
        text = std::move(out);
    }
    return text;
}

struct RewriteCase {
    const char* Name;
    std::string Html;
    std::string Expected;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the HTML in escaped form
// when a case fails, instead of the raw bytes of the struct.
void PrintTo(const RewriteCase& c, std::ostream* out) { *out << testing::PrintToString(c.Html); }

class FormatHtmlContent : public testing::TestWithParam<RewriteCase> {};

TEST_P(FormatHtmlContent, Rewrites)
{
    // Both versions are held to the same expected text, so a mistake in the reference cannot pass
    // unnoticed just because the fast version shares it.
    EXPECT_EQ(ContentUtility::FormatHTMLCOntent(GetParam().Html), GetParam().Expected);
    EXPECT_EQ(LiteralTwelveReplacements(GetParam().Html), GetParam().Expected);
}

// One case or more for each step, together with texts that must come through unchanged: a break
// written with a space, other entities, upper-case tags and unrelated markup. The case names
// become part of the test names, so they may hold only letters, digits and underscores and must
// differ within a suite.
INSTANTIATE_TEST_SUITE_P(Steps, FormatHtmlContent,
    testing::Values(
        RewriteCase{"ParagraphOpeningRemoved", "<p>x", "x"},
        RewriteCase{"ParagraphClosingIsLineFeed", "x</p>", "x\n"},
        RewriteCase{"EmphasisIsItalic", "<em>x</em>", "<i>x</i>"},
        RewriteCase{"StrongIsBold", "<strong>x</strong>", "<b>x</b>"},
        RewriteCase{"RawBreak", "a<br>b", "a\nb"},
        RewriteCase{"RawSelfClosingBreak", "a<br/>b", "a\nb"},
        RewriteCase{"HardBreakStays", "a<br />\nb", "a<br />\nb"},
        RewriteCase{"AnchorIsColouredBoldLink", "<a href=\"u\">t</a>",
            "<color=#4A90E2><b><link=\"u\">t</link></b></color>"},
        RewriteCase{"AmpersandEntity", "a &amp; b", "a & b"},
        RewriteCase{"QuoteEntity", "&quot;x&quot;", "\"x\""},
        RewriteCase{"OtherEntitiesStay", "&lt;b&gt; &#39; &amp;lt;", "&lt;b&gt; &#39; &lt;"},
        RewriteCase{"CaseSensitive", "<P><EM>x</EM></P>&AMP;", "<P><EM>x</EM></P>&AMP;"},
        RewriteCase{"OtherMarkupStays", "<ul>\n<li>x</li>\n</ul>\n<h1>T</h1>", "<ul>\n<li>x</li>\n</ul>\n<h1>T</h1>"},
        RewriteCase{"Empty", "", ""}),
    [](const testing::TestParamInfo<RewriteCase>& info) { return std::string(info.param.Name); });

// Texts where one step's result feeds a later step, or where a naive single scan would differ.
INSTANTIATE_TEST_SUITE_P(Cascades, FormatHtmlContent,
    testing::Values(
        RewriteCase{"AmpThenQuot", "&amp;quot;", "\""},
        RewriteCase{"DoubleAmpOnlyOnce", "&amp;amp;", "&amp;"},
        RewriteCase{"DoubleAmpBeforeQuot", "&amp;amp;quot;", "&amp;quot;"},
        RewriteCase{"QuotIsNotReread", "&quot;quot;", "\"quot;"},
        RewriteCase{"RemovedParagraphJoinsEmphasis", "<<p>em>x<<p>/em>", "<i>x</i>"},
        RewriteCase{"RemovedParagraphJoinsClosing", "<<p>/p>", "\n"},
        RewriteCase{"RemovedParagraphJoinsEntity", "&am<p>p;quo<p>t;", "\""},
        RewriteCase{"ParagraphNotRebuiltInItsOwnPass", "<<p>p>", "<p>"},
        RewriteCase{"NestedRemovalLeavesOne", "<<<p>p>p>", "<<p>p>"},
        RewriteCase{"RemovedParagraphJoinsAnchor", "<a<p> href=\"x\">y<<p>/a>",
            "<color=#4A90E2><b><link=\"x\">y</link></b></color>"},
        RewriteCase{"EntityInsideAnchorTag", "<a href=\"a?b=1&amp;c=&amp;quot;\">", "<color=#4A90E2><b><link=\"a?b=1&c=\"\">"}),
    [](const testing::TestParamInfo<RewriteCase>& info) { return std::string(info.param.Name); });

// Every text of up to five pieces over an alphabet that can spell each pattern, and its parts.
TEST(FormatHtmlContentEquivalence, AllShortTextsOverPatternPieces)
{
    // The pieces are parts of patterns, not whole ones, so that tags and entities also arise
    // across the joins, for instance & followed by amp; and quot;. Ten pieces in lengths from
    // nought to five make 111,111 texts.
    const std::vector<std::string> pieces = {"<", "p", ">", "/", "&", "amp;", "quot;", "em", "a", " href"};
    std::vector<std::size_t> digits;
    for (std::size_t length = 0; length <= 5; ++length) {
        // Each digit is an index into the pieces, and the digits together count through all texts
        // of this length.
        digits.assign(length, 0);
        while (true) {
            std::string text;
            for (const std::size_t d : digits)
                text += pieces[d];
            ASSERT_EQ(ContentUtility::FormatHTMLCOntent(text), LiteralTwelveReplacements(text)) << text;
            // Adds one to the number, lowest digit first: a digit that reaches the number of
            // pieces returns to zero and carries into the next. After the digits 9, 0 come 0, 1. A
            // carry out of the last digit leaves position equal to length, which ends this length;
            // for length nought that happens at once, after the single empty text.
            std::size_t position = 0;
            while (position < length && ++digits[position] == pieces.size())
                digits[position++] = 0;
            if (position == length)
                break;
        }
    }
}

// Long random texts of patterns, their fragments, raw HTML, entities and other bytes.
TEST(FormatHtmlContentEquivalence, RandomTextsOfFragments)
{
    const std::vector<std::string> fragments = {
        "<p>", "</p>", "<em>", "</em>", "<strong>", "</strong>", "<br>", "<br/>", "<br />", "<a href", "</a>",
        "&amp;", "&quot;", "&lt;", "&gt;", "<", ">", "/", "&", "p>", "<p", "em>", "<e", "strong", "br",
        "a href", " href=\"", "\"", "amp;", "quot;", "&am", "p;", "a>", "</", "\n", " ", "x", "\xC3\xA9",
        "<span class=\"c\">", "</span>", "<a href='x'>", "<A HREF=\"y\">", "<b>", "<link=\"z\">",
    };
    // The fixed seed lets a failing text come up again on the next run.
    std::mt19937 random(20240611);
    std::uniform_int_distribution<std::size_t> pick(0, fragments.size() - 1);
    std::uniform_int_distribution<int> length(0, 80);
    // Starts at 1, so no zero byte is produced; the other values include bytes that are not valid
    // UTF-8.
    std::uniform_int_distribution<int> byte(1, 255);
    for (int i = 0; i < 20000; ++i) {
        std::string text;
        const int count = length(random);
        for (int j = 0; j < count; ++j) {
            // Every seventh piece is a single random byte, which breaks up patterns at places the
            // fragments would not.
            if (j % 7 == 6)
                text.push_back(static_cast<char>(byte(random)));
            else
                text += fragments[pick(random)];
        }
        ASSERT_EQ(ContentUtility::FormatHTMLCOntent(text), LiteralTwelveReplacements(text)) << text;
    }
}

// What the converter really produces from Markdown with raw HTML, entities and links.
TEST(FormatHtmlContentEquivalence, ConverterOutputOfRandomMarkdown)
{
    // Raw tags and entities are mixed with Markdown marks, so that the converter's own tags end up
    // next to tags and entities passed through from the input.
    const std::vector<std::string> pieces = {
        "word ", "*em* ", "**strong** ", "[link](https://x.org/?a=1&b=2) ", "[t](u \"title & \\\"q\\\"\") ",
        "&amp; ", "&quot; ", "&amp;quot; ", "\"quoted\" ", "<br> ", "<br/> ", "<p>raw</p> ", "<a href=\"r\">raw</a> ",
        "<em>raw</em> ", "\n", "\n\n", "  \n", "- item\n", "1. one\n", "> quote\n", "`code & <p>` ", "# Head\n",
        "<<p>em> ", "&am<p>p; ", "\\* ", "<", "&",
    };
    std::mt19937 random(7);
    std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
    std::uniform_int_distribution<int> length(0, 40);
    for (int i = 0; i < 3000; ++i) {
        std::string markdown;
        const int count = length(random);
        for (int j = 0; j < count; ++j)
            markdown += pieces[pick(random)];
        // The comparison runs on the converted HTML, while a failure prints the Markdown it came
        // from, which is what is needed to repeat it.
        const std::string html = Markdown::ToHtml(markdown);
        ASSERT_EQ(ContentUtility::FormatHTMLCOntent(html), LiteralTwelveReplacements(html)) << markdown;
    }
}

}
}
