#include "content/markdown.h"

#include <cmark.h>
#include <cstdlib>
#include <memory>

namespace orvane {

std::string Markdown::ToHtml(std::string_view markdown)
{
    // An empty view may carry no buffer at all; the converter wants one.
    const char* source = markdown.empty() ? "" : markdown.data();
    const std::unique_ptr<char, decltype(&std::free)> html(
        cmark_markdown_to_html(source, markdown.size(), CMARK_OPT_DEFAULT | CMARK_OPT_UNSAFE), &std::free);
    return html ? std::string(html.get()) : std::string();
}

}
