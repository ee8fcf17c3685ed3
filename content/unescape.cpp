/*
 * Resolves backslash escapes in UTF-8 text in one forward pass. Unescape::Apply builds an
 * Unescaper for one text; its Run copies the stretches between backslashes unchanged and hands
 * each backslash to _Escape, which appends the result and reports where reading goes on. The first
 * refused escape ends the pass: the output built so far is dropped, and the caller gets the reason
 * with the byte offset of that backslash. Surrogate escapes need a look at the escape that
 * follows, which _AppendUnit does by moving the shared read position.
 */
#include "content/unescape.h"

#include "platform/core/hex.h"
#include "platform/core/utf8.h"

#include <cstring>
#include <cwctype>
#include <locale.h>
#include <wctype.h>

namespace orvane {

std::string_view UnescapeFailureText(UnescapeFailure failure)
{
    switch (failure) {
    case UnescapeFailure::UnrecognizedEscape:
        return "unrecognized escape sequence";
    case UnescapeFailure::MissingControlCharacter:
        return "missing control character";
    case UnescapeFailure::UnrecognizedControlCharacter:
        return "unrecognized control character";
    case UnescapeFailure::InsufficientHexDigits:
        return "insufficient hexadecimal digits";
    case UnescapeFailure::TrailingBackslash:
        return "backslash at end of text";
    }
    // Reached only by a value that is none of the enumerators. With no default label above, a
    // compiler can warn when a new enumerator lacks its text.
    return "unknown failure";
}

namespace {

constexpr char32_t REPLACEMENT_CHARACTER = 0xFFFD;

// Non-ASCII letters and digits are told apart with the C library's Unicode tables; the C.UTF-8
// locale ships with every glibc system. Without it only ASCII letters count as letters.
bool IsNonAsciiLetterOrDigit(char32_t codePoint)
{
    // Created once, on the first call, and kept for the life of the process. If the locale cannot
    // be opened, a non-ASCII letter after a backslash is kept like punctuation instead of being
    // refused.
    static const locale_t unicode = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    if (unicode == static_cast<locale_t>(0))
        return false;
    return iswalnum_l(static_cast<wint_t>(codePoint), unicode) != 0;
}

// Reads exactly `digits` hexadecimal digits at the start of text.
std::optional<char32_t> ReadHex(std::string_view text, std::size_t digits)
{
    // Too short a text fails as a whole. Digits past the requested count stay unread, so "\x414"
    // yields "A" followed by a plain "4".
    if (text.size() < digits)
        return std::nullopt;
    char32_t value = 0;
    for (std::size_t i = 0; i < digits; ++i) {
        const int digit = HexDigitValue(text[i]);
        if (digit < 0)
            return std::nullopt;
        value = value * 16 + static_cast<char32_t>(digit);
    }
    return value;
}

bool IsHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

class Unescaper {
public:
    explicit Unescaper(std::string_view text) : _Text(text) { _Out.reserve(text.size()); }

    Unescape::Result Run()
    {
        std::size_t position = 0;
        while (position < _Text.size()) {
            // Searching bytes is sound in UTF-8: every byte of a multi-byte character is 0x80 or
            // above and cannot equal a backslash.
            const void* found = std::memchr(_Text.data() + position, '\\', _Text.size() - position);
            if (found == nullptr) {
                _Out.append(_Text.substr(position));
                break;
            }
            const auto backslash = static_cast<std::size_t>(static_cast<const char*>(found) - _Text.data());
            _Out.append(_Text.substr(position, backslash - position));
            // On success this moves position past the escape, which keeps the loop advancing. For
            // "a\tb" the backslash is at 1 and position becomes 3.
            const auto failure = _Escape(backslash, position);
            if (failure)
                return Unescape::Result{{}, failure, backslash};
        }
        // Moves the output away, so Run is good for one call per object.
        return Unescape::Result{std::move(_Out), std::nullopt, 0};
    }

private:
    // Reads the escape whose backslash is at `backslash`; `next` receives where the text goes on.
    std::optional<UnescapeFailure> _Escape(std::size_t backslash, std::size_t& next)
    {
        std::size_t at = backslash + 1;
        if (at >= _Text.size())
            return UnescapeFailure::TrailingBackslash;
        const char c = _Text[at++];
        switch (c) {
        case 'n': _Out.push_back('\n'); break;
        case 'r': _Out.push_back('\r'); break;
        case 't': _Out.push_back('\t'); break;
        case 'f': _Out.push_back('\f'); break;
        case 'v': _Out.push_back('\v'); break;
        case 'a': _Out.push_back('\a'); break;
        case 'b': _Out.push_back('\b'); break;
        case 'e': _Out.push_back('\x1B'); break;
        case 'x':
        case 'u': {
            const std::size_t digits = c == 'x' ? 2 : 4;
            const auto value = ReadHex(_Text.substr(at), digits);
            if (!value)
                return UnescapeFailure::InsufficientHexDigits;
            // Step over the digits first: _AppendUnit looks for a second escape at this position
            // and may move it further.
            at += digits;
            _AppendUnit(*value, at);
            break;
        }
        case 'c': {
            if (at >= _Text.size())
                return UnescapeFailure::MissingControlCharacter;
            char name = _Text[at++];
            if (name >= 'a' && name <= 'z')
                name = static_cast<char>(name - ('a' - 'A'));
            // After folding to upper case the accepted range is 0x40 to 0x5F, which maps to 0 to
            // 31. "\cj" becomes "J", 0x4A, and yields 10, a line feed.
            if (name < '@' || name > '_')
                return UnescapeFailure::UnrecognizedControlCharacter;
            _Out.push_back(static_cast<char>(name - '@'));
            break;
        }
        default:
            if (c >= '0' && c <= '7') {
                unsigned value = static_cast<unsigned>(c - '0');
                // Takes up to two more octal digits and stops at the first other character. "\101"
                // gives 1, 8, then 65, which is "A"; "\400" gives 256, which wraps to 0.
                for (int more = 0; more < 2 && at < _Text.size() && _Text[at] >= '0' && _Text[at] <= '7'; ++more)
                    value = value * 8 + static_cast<unsigned>(_Text[at++] - '0');
                Utf8::Append(_Out, value % 256);
            } else if (static_cast<unsigned char>(c) < 0x80) {
                const bool isWordCharacter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')
                    || (c >= '0' && c <= '9') || c == '_';
                // Octal digits were handled above, so the only digits that get here are 8 and 9.
                if (isWordCharacter)
                    return UnescapeFailure::UnrecognizedEscape;
                _Out.push_back(c);
            } else {
                char32_t codePoint = 0;
                // The position is already past the first byte, hence the step back by one here and
                // the length - 1 added below.
                const std::size_t length = Utf8::Decode(_Text.substr(at - 1), codePoint);
                if (length == 0) {
                    // Only this one byte is kept; whatever follows is read by Run as ordinary
                    // text.
                    _Out.push_back(c);
                } else {
                    if (IsNonAsciiLetterOrDigit(codePoint))
                        return UnescapeFailure::UnrecognizedEscape;
                    _Out.append(_Text.substr(at - 1, length));
                    at += length - 1;
                }
            }
        }
        next = at;
        return std::nullopt;
    }

    // A "\u" escape names a UTF-16 code unit; a high surrogate joins the low surrogate of an
    // immediately following "\u" escape.
    void _AppendUnit(char32_t unit, std::size_t& at)
    {
        if (IsHighSurrogate(unit)) {
            const std::string_view rest = _Text.substr(at);
            // Six bytes are the backslash, the "u" and four digits.
            if (rest.size() >= 6 && rest[0] == '\\' && rest[1] == 'u') {
                const auto low = ReadHex(rest.substr(2), 4);
                if (low && IsLowSurrogate(*low)) {
                    Utf8::Append(_Out, 0x10000 + ((unit - 0xD800) << 10) + (*low - 0xDC00));
                    at += 6;
                    return;
                }
            }
            // The position has not moved, so an escape that follows is read by Run in its own
            // right and can still be refused there.
            Utf8::Append(_Out, REPLACEMENT_CHARACTER);
        } else if (IsLowSurrogate(unit)) {
            Utf8::Append(_Out, REPLACEMENT_CHARACTER);
        } else {
            Utf8::Append(_Out, unit);
        }
    }

    std::string_view _Text;
    std::string _Out;
};

}

Unescape::Result Unescape::Apply(std::string_view text)
{
    return Unescaper(text).Run();
}

}
