/*
 * Tagged source text goes through RichText::Parse, and the tests compare the visible text, the
 * styled runs and the links that come out. Runs and link ranges are given as a beginning and a
 * length in characters of the visible text, with tags not counted. A run refers to its link by
 * index into the list of links. Small helpers build the expected runs, and a table of refused tags
 * checks that these stay in the text as written.
 */
#include "platform/core/rich_text.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace orvane {

// GoogleTest finds this function through the namespace of RichTextRun, so it must stand outside
// the unnamed one; with it a failed comparison shows readable runs.
void PrintTo(const RichTextRun& run, std::ostream* out)
{
    *out << "{" << testing::PrintToString(run.Text) << " @" << run.Begin << "+" << run.Length
         << (run.Bold ? " bold" : "") << (run.Italic ? " italic" : "") << " link=" << run.Link;
    // The casts to int print each channel as a number even if its type is a character-sized one.
    if (run.Color)
        *out << " color=" << int(run.Color->Red) << "," << int(run.Color->Green) << "," << int(run.Color->Blue) << ","
             << int(run.Color->Alpha);
    *out << "}";
}

namespace {

// The colour that the six digits #4A90E2 give: with no alpha digits the colour is fully opaque.
constexpr RichTextColor LINK_BLUE{0x4A, 0x90, 0xE2, 0xFF};

// Leaves style, colour and link at their defaults. The helpers below take a run by value and
// return it changed, so they can be nested around this one in any order.
RichTextRun Plain(std::string text, std::size_t begin, std::size_t length)
{
    RichTextRun run;
    run.Text = std::move(text);
    run.Begin = begin;
    run.Length = length;
    return run;
}

RichTextRun Bold(RichTextRun run) { run.Bold = true; return run; }
RichTextRun Italic(RichTextRun run) { run.Italic = true; return run; }
RichTextRun Colored(RichTextRun run, RichTextColor color) { run.Color = color; return run; }
RichTextRun Linked(RichTextRun run, int link) { run.Link = link; return run; }

TEST(RichText, ConvertedCreditsLinkIsABlueBoldLinkWithItsAddress)
{
    // "By " takes characters 0 to 2, so Studio begins at 3 with length 6, and the rest begins at 9
    // with 7 characters, counting its space and two line ends.
    const auto text = RichText::Parse(
        "By <color=#4A90E2><b><link=\"https://x.org/?a=1&b=2\">Studio</link></b></color> team\n\n");
    EXPECT_EQ(text.VisibleText(), "By Studio team\n\n");
    EXPECT_EQ(text.Runs(), (std::vector<RichTextRun>{
        Plain("By ", 0, 3),
        Linked(Bold(Colored(Plain("Studio", 3, 6), LINK_BLUE)), 0),
        Plain(" team\n\n", 9, 7),
    }));
    ASSERT_EQ(text.Links().size(), 1u);
    EXPECT_EQ(text.Links()[0], (RichTextLink{"https://x.org/?a=1&b=2", {{3, 6}}}));
}

TEST(RichText, FindsTheLinkUnderACharacter)
{
    const auto text = RichText::Parse("ab<link=\"one\">cd</link>e<link=\"two\">f</link>");
    // The visible text abcdef has six characters, so positions 6 and 7 lie past its end and find
    // no link, just as those between the links do.
    const std::vector<int> expected = {-1, -1, 0, 0, -1, 1, -1, -1};
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(text.FindLink(i), expected[i]) << "character " << i;
    EXPECT_EQ(text.LinkIdAt(3), "one");
    EXPECT_EQ(text.LinkIdAt(5), "two");
    EXPECT_EQ(text.LinkIdAt(4), std::nullopt);
    EXPECT_EQ(RichText::Parse("").FindLink(0), -1);
}

TEST(RichText, LinkWithTitleKeepsItsIdentifier)
{
    // A title may hold double quotes once the quote entity has been rewritten.
    const auto text = RichText::Parse("<link=\"https://x.org\" title=\"The \"best\" site\">Site</link>");
    // Only the value straight after link= becomes the identifier; the title shows up neither in
    // the text nor in the links.
    EXPECT_EQ(text.VisibleText(), "Site");
    ASSERT_EQ(text.Links().size(), 1u);
    EXPECT_EQ(text.Links()[0].Id, "https://x.org");
    EXPECT_EQ(text.FindLink(0), 0);
}

TEST(RichText, NestingStylesAndLinks)
{
    // The inner link interrupts the outer one, which resumes for g. The outer link therefore has
    // two ranges, 4 and 6, with one index, and links are numbered in the order they open. The last
    // two digits of the eight-digit colour are its alpha.
    const auto text = RichText::Parse(
        "<b>a<i>b<color=#FF000080>c</color>d</i></b><link=\"out\">e<link=\"in\">f</link>g</link>");
    EXPECT_EQ(text.VisibleText(), "abcdefg");
    EXPECT_EQ(text.Runs(), (std::vector<RichTextRun>{
        Bold(Plain("a", 0, 1)),
        Bold(Italic(Plain("b", 1, 1))),
        Bold(Italic(Colored(Plain("c", 2, 1), RichTextColor{0xFF, 0, 0, 0x80}))),
        Bold(Italic(Plain("d", 3, 1))),
        Linked(Plain("e", 4, 1), 0),
        Linked(Plain("f", 5, 1), 1),
        Linked(Plain("g", 6, 1), 0),
    }));
    EXPECT_EQ(text.Links(), (std::vector<RichTextLink>{{"out", {{4, 1}, {6, 1}}}, {"in", {{5, 1}}}}));
}

TEST(RichText, ClosingTagsCloseTheirOwnKindEvenWhenCrossed)
{
    // The bold close ends bold alone and leaves the italic opened after it running, so c is italic
    // only.
    const auto text = RichText::Parse("<b>a<i>b</b>c</i>d");
    EXPECT_EQ(text.Runs(), (std::vector<RichTextRun>{
        Bold(Plain("a", 0, 1)), Bold(Italic(Plain("b", 1, 1))), Italic(Plain("c", 2, 1)), Plain("d", 3, 1)}));
}

TEST(RichText, SameIdentifierTwiceIsOneEntryWithTwoRanges)
{
    // The visible text is "a b": the space at position 1 is outside both links, so their ranges
    // cannot join.
    const auto text = RichText::Parse("<link=\"u\">a</link> <link=\"u\">b</link>");
    EXPECT_EQ(text.Links(), (std::vector<RichTextLink>{{"u", {{0, 1}, {2, 1}}}}));
}

TEST(RichText, StyleChangesInsideALinkKeepOneRange)
{
    // The bold letter splits the text into three runs, but the link runs on unbroken and keeps one
    // range of three characters.
    const auto text = RichText::Parse("<link=\"u\">a<b>b</b>c</link>");
    EXPECT_EQ(text.Links(), (std::vector<RichTextLink>{{"u", {{0, 3}}}}));
    EXPECT_EQ(text.Runs().size(), 3u);
}

// Name becomes part of the generated test's name, so it must be unique and made of letters and
// digits.
struct LiteralCase {
    const char* Name;
    std::string Source;
};

class RichTextLiteral : public testing::TestWithParam<LiteralCase> {};

// Whatever is not one of the dialect's tags is shown as written, with no style and no link.
TEST_P(RichTextLiteral, PassesThroughAsText)
{
    const auto text = RichText::Parse(GetParam().Source);
    EXPECT_EQ(text.VisibleText(), GetParam().Source);
    // One run means that a refused tag does not even split the text around it. The expected length
    // is taken from CharacterCount because the multibyte row has fewer characters than bytes.
    ASSERT_EQ(text.Runs().size(), 1u);
    EXPECT_EQ(text.Runs()[0], Plain(GetParam().Source, 0, text.CharacterCount()));
    EXPECT_TRUE(text.Links().empty());
}

// A closing tag with nothing open is text. A colour needs a hash and six or eight hex digits, so
// three or seven are refused. A link needs a double-quoted identifier on one line, with nothing
// stuck to its closing quote and no angle bracket in its attributes.
INSTANTIATE_TEST_SUITE_P(Table, RichTextLiteral,
    testing::Values(
        LiteralCase{"UnbalancedBoldClose", "a</b>b"},
        LiteralCase{"UnbalancedItalicClose", "</i>"},
        LiteralCase{"UnbalancedColorClose", "x</color>"},
        LiteralCase{"UnbalancedLinkClose", "x</link>"},
        LiteralCase{"OtherHtml", "<ul>\n<li>x</li>\n</ul><br />\n<h1>T</h1>"},
        LiteralCase{"Entities", "&lt;b&gt; &amp;"},
        LiteralCase{"UpperCaseTag", "<B>x</B>"},
        LiteralCase{"ColorWithoutHash", "<color=FF0000>x"},
        LiteralCase{"ColorNamed", "<color=red>x"},
        LiteralCase{"ColorShortHex", "<color=#F00>x"},
        LiteralCase{"ColorSevenDigits", "<color=#FF00001>x"},
        LiteralCase{"ColorNonHex", "<color=#GG0000>x"},
        LiteralCase{"ColorUnclosed", "<color=#FF0000"},
        LiteralCase{"LinkUnquoted", "<link=u>x"},
        LiteralCase{"LinkSingleQuoted", "<link='u'>x"},
        LiteralCase{"LinkUnterminatedId", "<link=\"u>x"},
        LiteralCase{"LinkIdAcrossLines", "<link=\"u\nv\">x"},
        LiteralCase{"LinkJunkAfterId", "<link=\"u\"x>y"},
        LiteralCase{"LinkAttributesWithAngle", "<link=\"u\" t=\"<\">x"},
        LiteralCase{"LoneAngle", "a < b > c <"},
        LiteralCase{"Multibyte", "Caf\xC3\xA9 \xF0\x9F\x8E\xB5"}),
    [](const testing::TestParamInfo<LiteralCase>& info) { return std::string(info.param.Name); });

TEST(RichText, UnclosedTagsLastToTheEnd)
{
    // Bold and the link are never closed, so c carries both; an open tag is not an error and is
    // not shown.
    const auto text = RichText::Parse("a<b>b<link=\"u\">c");
    EXPECT_EQ(text.Runs(), (std::vector<RichTextRun>{Plain("a", 0, 1), Bold(Plain("b", 1, 1)), Linked(Bold(Plain("c", 2, 1)), 0)}));
}

TEST(RichText, EmptyTagsLeaveNoRuns)
{
    // The a and b around the empty tags have the same style and come out as one run of two
    // characters.
    const auto text = RichText::Parse("a<b></b><i></i>b");
    EXPECT_EQ(text.Runs(), (std::vector<RichTextRun>{Plain("ab", 0, 2)}));
    EXPECT_TRUE(RichText::Parse("<b></b>").Runs().empty());
}

TEST(RichText, PositionsCountCharactersNotBytes)
{
    // é is two bytes, the note four; an invalid byte counts as one character.
    const auto text = RichText::Parse("\xC3\xA9\xF0\x9F\x8E\xB5\xFF<link=\"u\">x</link>");
    EXPECT_EQ(text.CharacterCount(), 4u);
    EXPECT_EQ(text.Links()[0].Ranges, (std::vector<CharacterRange>{{3, 1}}));
    EXPECT_EQ(text.FindLink(3), 0);
    EXPECT_EQ(text.FindLink(2), -1);
}

TEST(RichText, EmptyLinkIdentifierIsALink)
{
    const auto text = RichText::Parse("<link=\"\">x</link>");
    ASSERT_EQ(text.Links().size(), 1u);
    // An empty identifier is a found link, unlike the nullopt given where there is none, so
    // callers must not take an empty text for no link.
    EXPECT_EQ(text.LinkIdAt(0), "");
}

}
}
