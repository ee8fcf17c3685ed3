#pragma once

#include <string>
#include <string_view>

namespace orvane {

// What the conversion of one Markdown text produced.
struct RichTextConversion {
    std::string Html;     // the converter's output, which the callers write to the debug log
    std::string Text;     // the label text, in the rich-text tag dialect
    bool Unescaped = true; // false when the unescape step refused the text and was left out
};

// The whole way of a Markdown content text (the credits list, a gallery description) into a
// rich-text label: backslash unescaping, Markdown to HTML, then the tag rewriting of
// ContentUtility::FormatHTMLCOntent. A text the unescape step refuses goes on without that step,
// with a warning, so the module still shows it.
class RichTextConverter {
public:
    static RichTextConversion Convert(std::string_view markdown);
};

}
