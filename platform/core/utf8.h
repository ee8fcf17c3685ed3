#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orvane {

// The few UTF-8 operations the text code needs.
class Utf8 {
public:
    // The length of the well-formed sequence at the start of text, with its code point; 0 when the
    // text is empty or does not start with one (a stray, overlong or surrogate sequence).
    static std::size_t Decode(std::string_view text, char32_t& codePoint);
    static void Append(std::string& out, char32_t codePoint);
    // Code points, counting every byte that is not part of a well-formed sequence as one.
    static std::size_t CountCharacters(std::string_view text);
};

}
