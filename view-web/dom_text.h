#pragma once

#include "platform/core/rich_text.h"
#include "view-web/stage_geometry.h"

#include <emscripten/val.h>

#include <optional>
#include <string>

namespace orvane {

// A label's text in the DOM, laid out by the browser: plain text as it stands, the label tag
// dialect as spans for bold, italics and colours and real anchors for links (an identifier that
// is a web address is the anchor's address, so a reader and a long press see where it goes).
class DomText {
public:
    // Replaces `box`'s content with `text`; returns the parsed dialect (empty for plain text).
    static RichText Fill(emscripten::val box, const std::string& text, bool rich);
    // The identifier of the link of `box` drawn at `client` (CSS pixels), from the browser's own
    // layout of the anchors.
    static std::optional<std::string> LinkAt(emscripten::val box, const RichText& parsed, Vec2 client);
};

}
