/*
 * Checks Unescape::Apply, which replaces backslash escapes in UTF-8 text and gives either the
 * whole result or a failure with its position and no text. One table lists accepted escapes with
 * the bytes they produce, the other refused ones with the kind and place of the failure. Together
 * they mark the border: a letter, digit or underscore after the backslash must form a known
 * escape, while other characters, such as punctuation and spaces, stand for themselves.
 */
#include "content/unescape.h"

#include <gtest/gtest.h>

#include <string>

namespace orvane {
namespace {

using namespace std::string_literals;

struct EscapeCase {
    const char* Name;
    // Holds what Apply sees: the C++ literal "\\n" is two characters, a backslash and an n.
    std::string Source;
    // UTF-8 bytes. Where a NUL is expected, the literal needs the `s` suffix, because a plain one
    // would end at the NUL. A surrogate pair joins into one character: D83D and DE00 give 0x10000
    // + 0x3D * 0x400 + 0x200 = 0x1F600, four bytes, while a half without its partner becomes
    // U+FFFD.
    std::string Expected;
};

class UnescapeAccepts : public testing::TestWithParam<EscapeCase> {};

TEST_P(UnescapeAccepts, ProducesTheCharacter)
{
    const auto result = Unescape::Apply(GetParam().Source);
    // The streamed message is evaluated only when the assertion fails, so Failure is read only
    // when there is one.
    ASSERT_TRUE(result.Ok()) << UnescapeFailureText(*result.Failure) << " at " << result.FailureOffset;
    EXPECT_EQ(result.Text, GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(Table, UnescapeAccepts,
    testing::Values(
        EscapeCase{"LineFeed", "a\\nb", "a\nb"},
        EscapeCase{"CarriageReturn", "\\r", "\r"},
        EscapeCase{"Tab", "\\t", "\t"},
        EscapeCase{"FormFeed", "\\f", "\f"},
        EscapeCase{"VerticalTab", "\\v", "\v"},
        EscapeCase{"Bell", "\\a", "\x07"},
        EscapeCase{"Backspace", "\\b", "\x08"},
        EscapeCase{"Escape", "\\e", "\x1B"},
        EscapeCase{"OctalOneDigit", "\\7", "\x07"},
        EscapeCase{"OctalZeroIsNul", "\\0", "\0"s},
        EscapeCase{"OctalTwoDigits", "\\101", "A"},
        EscapeCase{"OctalStopsAtThreeDigits", "\\1011", "A1"},
        EscapeCase{"OctalStopsAtNonOctal", "\\18", "\x01" "8"},
        EscapeCase{"OctalModulo256", "\\501", "A"},                // 0501 = 321, 321 - 256 = 65
        EscapeCase{"OctalHighByteIsLatin1", "\\351", "\xC3\xA9"},  // 0351 = 0xE9, é
        EscapeCase{"OctalLargestWraps", "\\777", "\xC3\xBF"},      // 511 % 256 = 255, ÿ
        EscapeCase{"HexTwoDigits", "\\x41", "A"},
        EscapeCase{"HexLowerCase", "\\x6a", "j"},
        EscapeCase{"HexTakesOnlyTwo", "\\x414", "A4"},
        EscapeCase{"HexLatin1", "\\xE9", "\xC3\xA9"},
        EscapeCase{"UnicodeFourDigits", "\\u0041", "A"},
        EscapeCase{"UnicodeBmp", "\\u20AC", "\xE2\x82\xAC"},       // €
        EscapeCase{"UnicodeTakesOnlyFour", "\\u00411", "A1"},
        EscapeCase{"UnicodeSurrogatePair", "\\uD83D\\uDE00", "\xF0\x9F\x98\x80"},
        EscapeCase{"UnicodeLoneHighSurrogate", "\\uD83Dx", "\xEF\xBF\xBDx"},
        EscapeCase{"UnicodeLoneLowSurrogate", "\\uDE00", "\xEF\xBF\xBD"},
        EscapeCase{"UnicodeHighThenNonSurrogate", "\\uD83D\\u0041", "\xEF\xBF\xBD" "A"},
        EscapeCase{"ControlUpper", "\\cA", "\x01"},
        EscapeCase{"ControlLowerCountsAsUpper", "\\cz", "\x1A"},
        EscapeCase{"ControlAt", "\\c@", "\0"s},
        EscapeCase{"ControlOpenBracket", "\\c[", "\x1B"},
        EscapeCase{"ControlBackslash", "\\c\\", "\x1C"},
        EscapeCase{"ControlCloseBracket", "\\c]", "\x1D"},
        EscapeCase{"ControlCaret", "\\c^", "\x1E"},
        EscapeCase{"ControlUnderscore", "\\c_", "\x1F"},
        EscapeCase{"Asterisk", "\\*bold\\*", "*bold*"},
        EscapeCase{"Backslash", "\\\\", "\\"},
        EscapeCase{"Space", "\\ ", " "},
        EscapeCase{"Quote", "\\\"", "\""},
        EscapeCase{"NonAsciiPunctuation", "\\\xE2\x80\x94", "\xE2\x80\x94"}, // em dash
        EscapeCase{"InvalidUtf8ByteIsKept", "\\\xFFz", "\xFFz"},
        EscapeCase{"NoEscapes", "plain text", "plain text"},
        EscapeCase{"Empty", "", ""}),
    [](const testing::TestParamInfo<EscapeCase>& info) { return std::string(info.param.Name); });

struct RefusalCase {
    const char* Name;
    std::string Source;
    UnescapeFailure Failure;
    // Byte offset of the backslash that starts the failing escape, 5 in `snake\_case`.
    std::size_t Offset;
};

class UnescapeRefuses : public testing::TestWithParam<RefusalCase> {};

TEST_P(UnescapeRefuses, NamesTheFailureAndWhere)
{
    const auto result = Unescape::Apply(GetParam().Source);
    ASSERT_FALSE(result.Ok());
    EXPECT_EQ(*result.Failure, GetParam().Failure);
    EXPECT_EQ(result.FailureOffset, GetParam().Offset);
    // Text already converted before the failure is dropped too: `\*ok\q\` does not give back
    // "*ok".
    EXPECT_TRUE(result.Text.empty());
}

INSTANTIATE_TEST_SUITE_P(Table, UnescapeRefuses,
    testing::Values(
        RefusalCase{"OtherLetter", "ab\\q", UnescapeFailure::UnrecognizedEscape, 2},
        RefusalCase{"UpperCaseLetter", "\\N", UnescapeFailure::UnrecognizedEscape, 0},
        RefusalCase{"DigitEight", "\\8", UnescapeFailure::UnrecognizedEscape, 0},
        RefusalCase{"DigitNine", "\\9", UnescapeFailure::UnrecognizedEscape, 0},
        RefusalCase{"Underscore", "snake\\_case", UnescapeFailure::UnrecognizedEscape, 5},
        RefusalCase{"NonAsciiLetter", "\\\xC3\xA9", UnescapeFailure::UnrecognizedEscape, 0}, // é
        RefusalCase{"ControlBeforeDigit", "\\c1", UnescapeFailure::UnrecognizedControlCharacter, 0},
        RefusalCase{"ControlBeforeBacktick", "\\c`", UnescapeFailure::UnrecognizedControlCharacter, 0},
        RefusalCase{"ControlBeforeQuestionMark", "\\c?", UnescapeFailure::UnrecognizedControlCharacter, 0},
        RefusalCase{"ControlBeforeNonAscii", "\\c\xC3\xA9", UnescapeFailure::UnrecognizedControlCharacter, 0},
        RefusalCase{"ControlAtEnd", "x\\c", UnescapeFailure::MissingControlCharacter, 1},
        RefusalCase{"HexOneDigit", "\\x4", UnescapeFailure::InsufficientHexDigits, 0},
        RefusalCase{"HexNonHexDigit", "\\x4g", UnescapeFailure::InsufficientHexDigits, 0},
        RefusalCase{"HexNone", "\\x", UnescapeFailure::InsufficientHexDigits, 0},
        RefusalCase{"UnicodeThreeDigits", "\\u123", UnescapeFailure::InsufficientHexDigits, 0},
        RefusalCase{"UnicodeNonHexDigit", "\\u12G4", UnescapeFailure::InsufficientHexDigits, 0},
        RefusalCase{"LowSurrogateEscapeCutShort", "\\uD83D\\uDE0", UnescapeFailure::InsufficientHexDigits, 6},
        RefusalCase{"TrailingBackslash", "end\\", UnescapeFailure::TrailingBackslash, 3},
        RefusalCase{"FirstFailureWins", "\\*ok\\q\\", UnescapeFailure::UnrecognizedEscape, 4}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.Name); });

TEST(Unescape, EscapedBackslashDoesNotEscapeTheNextCharacter)
{
    // "\\q" is a backslash followed by q, not a refused "\q".
    const auto result = Unescape::Apply("a\\\\q");
    ASSERT_TRUE(result.Ok());
    EXPECT_EQ(result.Text, "a\\q");
}

TEST(Unescape, KeepsTextAroundEscapesAndMultibyteCharacters)
{
    // The escaped é must come out as the same two bytes as the ones already in the source, which
    // pass through unchanged.
    const auto result = Unescape::Apply("Caf\xC3\xA9 \\[credits\\] \xE2\x80\x94 \\u00e9t\xC3\xA9");
    ASSERT_TRUE(result.Ok());
    EXPECT_EQ(result.Text, "Caf\xC3\xA9 [credits] \xE2\x80\x94 \xC3\xA9t\xC3\xA9");
}

}
}
