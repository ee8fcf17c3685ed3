#pragma once

#include <string>
#include <string_view>

namespace orvane {

// Rewrites the converter's HTML into the tag dialect of the app's rich-text labels.
class ContentUtility {
public:
    // The result is exactly that of these twelve replacements of every occurrence, exact and
    // case-sensitive, each applied to the whole result of the one before:
    //    1 "<p>" -> ""            2 "</p>" -> "\n"         3 "<em>" -> "<i>"
    //    4 "</em>" -> "</i>"      5 "<strong>" -> "<b>"    6 "</strong>" -> "</b>"
    //    7 "<br>" -> "\n"         8 "<br/>" -> "\n"        9 "<a href" -> "<color=#4A90E2><b><link"
    //   10 "</a>" -> "</link></b></color>"                11 "&amp;" -> "&"
    //   12 "&quot;" -> "\""
    // so an anchor becomes a bold link in #4A90E2 whose identifier is the anchor's target. Everything
    // else ("<br />", "&lt;", lists, headings, titles of links) stays as it is.
    static std::string FormatHTMLCOntent(std::string_view text);
};

}
