#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// The tag dialect of the app's rich-text labels, read the same way by the core (visible text, link
// table) and by the view (styled runs, link hit-testing).
//
//   text    := ( tag | character )*
//   tag     := "<b>" | "</b>" | "<i>" | "</i>"
//            | "<color=#" hex{6} ">" | "<color=#" hex{8} ">" | "</color>"
//            | "<link=\"" id "\"" ( space rest )? ">" | "</link>"
//   hex     := [0-9a-fA-F]            (RRGGBB, or RRGGBBAA with alpha)
//   id      := any characters but '"' and line feeds (may be empty)
//   space   := ' ' | '\t' | '\n'
//   rest    := any characters but '<' and '>'  (further attributes, such as a title: ignored)
//
// Tags are lower case and exact. A closing tag closes the innermost open tag of its own kind, so
// bold, italics, colours and links nest independently of one another; a closing tag with no open
// tag of its kind is text. Tags left open at the end last to the end. Anything that is not one of
// these tags, including other HTML and entities such as "&lt;", is text and shown as written.
//
// Positions in the visible text count characters (Unicode code points; a byte that is not valid
// UTF-8 counts as one character). The view converts its layout's positions into these.

struct RichTextColor {
    std::uint8_t Red = 0;
    std::uint8_t Green = 0;
    std::uint8_t Blue = 0;
    std::uint8_t Alpha = 255;

    bool operator==(const RichTextColor&) const = default;
};

// A stretch of visible text with one style.
struct RichTextRun {
    std::string Text;           // UTF-8, without tags
    std::size_t Begin = 0;      // first character in the visible text
    std::size_t Length = 0;     // in characters
    bool Bold = false;
    bool Italic = false;
    std::optional<RichTextColor> Color;
    int Link = -1;              // index into RichText::Links() of the innermost link, or -1

    bool operator==(const RichTextRun&) const = default;
};

struct CharacterRange {
    std::size_t Begin = 0;
    std::size_t Length = 0;

    bool operator==(const CharacterRange&) const = default;
};

// One link identifier and the characters it covers; a link interrupted by an inner link, or two
// links with the same identifier, cover several ranges.
struct RichTextLink {
    std::string Id;
    std::vector<CharacterRange> Ranges;

    bool operator==(const RichTextLink&) const = default;
};

class RichText {
public:
    static RichText Parse(std::string_view labelText);

    const std::vector<RichTextRun>& Runs() const { return _Runs; }
    const std::string& VisibleText() const { return _VisibleText; }
    std::size_t CharacterCount() const { return _CharacterCount; }
    // The link table: one entry per identifier, in the order the identifiers first appear.
    const std::vector<RichTextLink>& Links() const { return _Links; }

    // The index into Links() of the link that covers the character at characterIndex, or -1 when
    // none does (also past the end). The view finds the character under a point from its layout.
    int FindLink(std::size_t characterIndex) const;
    // The identifier of that link, if any.
    std::optional<std::string_view> LinkIdAt(std::size_t characterIndex) const;

private:
    friend class RichTextParser;

    std::vector<RichTextRun> _Runs;
    std::string _VisibleText;
    std::size_t _CharacterCount = 0;
    std::vector<RichTextLink> _Links;
};

}
