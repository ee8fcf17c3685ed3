/*
 * Turns Markdown into label text by a chain in which each step works on the output of the one
 * before, and returns the intermediate HTML along with the text.
 */
#include "content/rich_text_converter.h"

#include "content/content_utility.h"
#include "content/markdown.h"
#include "content/unescape.h"
#include "platform/core/log.h"

namespace orvane {

RichTextConversion RichTextConverter::Convert(std::string_view markdown)
{
    RichTextConversion conversion;
    Unescape::Result unescaped = Unescape::Apply(markdown);
    if (unescaped.Ok()) {
        conversion.Html = Markdown::ToHtml(unescaped.Text);
    } else {
        conversion.Unescaped = false;
        DebugLog::Warning("Rich text: cannot unescape the text (" + std::string(UnescapeFailureText(*unescaped.Failure))
            + " at offset " + std::to_string(unescaped.FailureOffset) + "); converting it without unescaping");
        // A refused result carries an empty Text, so the input itself is converted, backslashes
        // included.
        conversion.Html = Markdown::ToHtml(markdown);
    }
    conversion.Text = ContentUtility::FormatHTMLCOntent(conversion.Html);
    return conversion;
}

}
