/*
 * Turns a label's text into DOM nodes and afterwards finds the link under a point. Fill parses the
 * dialect, appends the runs in order and writes each link's index into its anchor's data-link.
 * LinkAt reads that index back and looks it up in the RichText that Fill returned, so the two must
 * belong to the same fill of the box.
 */
#include "view-web/dom_text.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

using emscripten::val;

namespace orvane {

namespace {

val Document() { return val::global("document"); }

bool IsWebAddress(std::string_view id) { return id.starts_with("https://") || id.starts_with("http://"); }

// CSS wants alpha from 0 to 1: an Alpha of 128 is written as 0.502.
std::string CssColour(const RichTextColor& colour)
{
    char text[48];
    std::snprintf(text, sizeof text, "rgba(%d,%d,%d,%.3f)", colour.Red, colour.Green, colour.Blue, colour.Alpha / 255.0);
    return text;
}

// One run as a text node, wrapped in the tags its style needs, innermost last.
val RunNode(const RichTextRun& run)
{
    val node = Document().call<val>("createTextNode", run.Text);
    auto wrap = [&](const char* tag) {
        val outer = Document().call<val>("createElement", std::string(tag));
        outer.call<void>("appendChild", node);
        node = outer;
        return outer;
    };
    // Each wrap puts the node so far inside a new tag, so a bold, italic, coloured run ends as a
    // span holding i, holding b, holding the text.
    if (run.Bold)
        wrap("b");
    if (run.Italic)
        wrap("i");
    if (run.Color)
        wrap("span")["style"].set("color", CssColour(*run.Color));
    return node;
}

}

RichText DomText::Fill(val box, const std::string& text, bool rich)
{
    if (!rich) {
        box.set("textContent", text);
        return RichText();
    }
    auto parsed = RichText::Parse(text);
    // Empties the box, since the runs below are appended to what it holds.
    box.set("textContent", std::string());
    val anchor = val::null();
    int anchorLink = -1;
    for (const auto& run : parsed.Runs()) {
        if (run.Link < 0) {
            // A plain run ends the anchor: link 0, plain text, link 0 gives two anchors, both with
            // data-link 0.
            anchor = val::null();
            anchorLink = -1;
            box.call<void>("appendChild", RunNode(run));
            continue;
        }
        // Runs of one link side by side make one anchor.
        if (run.Link != anchorLink) {
            const auto& id = parsed.Links()[static_cast<std::size_t>(run.Link)].Id;
            anchor = Document().call<val>("createElement", std::string("a"));
            anchor.call<void>("setAttribute", std::string("href"), IsWebAddress(id) ? id : "#" + id);
            anchor.call<void>("setAttribute", std::string("data-link"), run.Link);
            if (IsWebAddress(id)) {
                anchor.call<void>("setAttribute", std::string("target"), std::string("_blank"));
                anchor.call<void>("setAttribute", std::string("rel"), std::string("noopener"));
            }
            // The router taps links, as it does everything else: the anchor is for readers.
            anchor.call<void>("setAttribute", std::string("tabindex"), -1);
            anchorLink = run.Link;
            box.call<void>("appendChild", anchor);
        }
        anchor.call<void>("appendChild", RunNode(run));
    }
    return parsed;
}

std::optional<std::string> DomText::LinkAt(val box, const RichText& parsed, Vec2 client)
{
    val anchors = box.call<val>("querySelectorAll", std::string("a[data-link]"));
    int count = anchors["length"].as<int>();
    for (int i = 0; i < count; ++i) {
        val anchor = anchors[i];
        // A link broken over two lines has a rectangle for each; a single bounding box could also
        // take in words that are not part of it.
        val boxes = anchor.call<val>("getClientRects");
        int boxCount = boxes["length"].as<int>();
        for (int b = 0; b < boxCount; ++b) {
            val rect = boxes[b];
            Rect drawn { rect["left"].as<float>(), rect["top"].as<float>(), rect["width"].as<float>(), rect["height"].as<float>() };
            if (!drawn.Contains(client))
                continue;
            auto link = std::strtoul(anchor.call<std::string>("getAttribute", std::string("data-link")).c_str(), nullptr, 10);
            // An index beyond the links of parsed is passed over and the search goes on.
            if (link < parsed.Links().size())
                return parsed.Links()[link].Id;
        }
    }
    return std::nullopt;
}

}
