#pragma once

#include <string>
#include <string_view>

namespace orvane {

// CommonMark to HTML with the reference converter: default settings (soft line breaks as line
// feeds, no source positions, no extensions) except that raw HTML passes through. The converter
// would otherwise replace it with a comment; labels are not browsers, and links are checked before
// they open, so keeping it is safe.
class Markdown {
public:
    static std::string ToHtml(std::string_view markdown);
};

}
