/*
 * Converts between UTF-8 bytes and code points and counts characters. Decode does the strict
 * checking, and CountCharacters builds on it to step through text that may be malformed.
 */
#include "platform/core/utf8.h"

namespace orvane {

std::size_t Utf8::Decode(std::string_view text, char32_t& codePoint)
{
    if (text.empty())
        return 0;
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    std::size_t length = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    // 0xC0 and 0xC1 could only start overlong forms and leads above 0xF4 only values past
    // 0x10FFFF, so they are refused with the stray continuation bytes.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, value = lead & 0x1F, minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, value = lead & 0x0F, minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, value = lead & 0x07, minimum = 0x10000;
    } else {
        return 0;
    }
    if (text.size() < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80)
            return 0;
        // Each continuation byte adds six bits: E2 82 AC starts at 2, becomes 0x82, then 0x20AC.
        value = (value << 6) | (next & 0x3F);
    }
    // The lead byte alone cannot rule out E0 80 80 (overlong), ED A0 80 (surrogate 0xD800) or F4
    // 90 80 80 (0x110000). `codePoint` is written only after this test.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    codePoint = value;
    return length;
}

// Does not check its input, so the caller must pass a valid code point. 0xE9 becomes C3 A9.
void Utf8::Append(std::string& out, char32_t codePoint)
{
    if (codePoint < 0x80) {
        out.push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
}

std::size_t Utf8::CountCharacters(std::string_view text)
{
    std::size_t count = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        if (static_cast<unsigned char>(text[at]) < 0x80) {
            ++at;
        } else {
            char32_t codePoint = 0;
            const std::size_t length = Decode(text.substr(at), codePoint);
            // A malformed byte still advances by one, so the loop ends: a cut-off E2 82 counts as
            // two.
            at += length == 0 ? 1 : length;
        }
        ++count;
    }
    return count;
}

}
