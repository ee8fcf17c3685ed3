#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace orvane {

// Why an unescape was refused.
enum class UnescapeFailure {
    UnrecognizedEscape,           // a backslash before another letter, 8, 9 or an underscore
    MissingControlCharacter,      // "\c" at the end of the text
    UnrecognizedControlCharacter, // "\c" before a character that names no control character
    InsufficientHexDigits,        // "\x" or "\u" without two or four hexadecimal digits
    TrailingBackslash,            // a backslash as the last character
};

std::string_view UnescapeFailureText(UnescapeFailure failure);

// Backslash unescaping of content texts, by the regular-expression rules the content authors write
// for. A backslash followed by:
//   n r t f v              line feed, carriage return, tab, form feed, vertical tab
//   a b e                  bell (7), backspace (8), escape (27)
//   1 to 3 octal digits    the character with that code, modulo 256
//   x HH                   the character U+00HH (exactly two hexadecimal digits)
//   u HHHH                 the character U+HHHH (exactly four hexadecimal digits)
//   c X                    control character X - 64, for X a letter (either case), @ [ \ ] ^ _
//   anything else that is neither a letter, a digit nor an underscore: that character
// Every other sequence is refused, and so is a backslash at the end.
//
// Texts are UTF-8 and so is the result: a produced code point is written as UTF-8. A "\u" pair of
// surrogates yields the one character it encodes; a surrogate without its partner yields U+FFFD,
// since UTF-8 cannot carry it. "Letter" and "digit" include non-ASCII letters and digits; a byte
// that is not valid UTF-8 after a backslash counts as punctuation and is kept.
class Unescape {
public:
    struct Result {
        std::string Text;                       // the unescaped text; empty when refused
        std::optional<UnescapeFailure> Failure; // set when refused
        std::size_t FailureOffset = 0;          // byte offset of the refused backslash

        bool Ok() const { return !Failure.has_value(); }
    };

    static Result Apply(std::string_view text);
};

}
