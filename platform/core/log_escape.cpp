/*
 * Walks the text once, passing printable ASCII through, spelling out ASCII controls, and giving
 * bytes from 0x80 up to the UTF-8 decoder. The length the decoder reports sets how far the walk
 * advances. The result is built in a separate string, so the input stays unchanged.
 */
#include "platform/core/log_escape.h"

#include "platform/core/utf8.h"

namespace orvane {

namespace {

void AppendHex(std::string& out, std::string_view prefix, unsigned value, int digits)
{
    static constexpr char HEX[] = "0123456789abcdef";
    out += prefix;
    // The highest digit comes first: 0x1b with two digits is shifted by 4, then 0, and gives "1b".
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
        out += HEX[(value >> shift) & 0xF];
}

}

std::string EscapeLogText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte >= 0x20 && byte < 0x7F) {
            out += static_cast<char>(byte);
            ++at;
            continue;
        }
        if (byte < 0x80) {
            switch (byte) {
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                AppendHex(out, "\\x", byte, 2);
            }
            ++at;
            continue;
        }
        char32_t codePoint = 0;
        const auto length = Utf8::Decode(text.substr(at), codePoint);
        // Only one byte is consumed here, so decoding tries again at the very next byte and a
        // well-formed character after a stray byte survives.
        if (length == 0) {
            AppendHex(out, "\\x", byte, 2);
            ++at;
        } else if (codePoint <= 0x9F) {
            AppendHex(out, "\\u", static_cast<unsigned>(codePoint), 4);
            at += length;
        } else {
            out.append(text.substr(at, length));
            at += length;
        }
    }
    return out;
}

}
