#pragma once

#include "platform/core/geometry.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orvane {

class Element;

// Where one link of a rich-text label is drawn: its first stretch of text (a link broken over two
// lines is reached at its start), in screen units.
struct LinkArea {
    std::string Id;
    Rect Area;

    bool operator==(const LinkArea&) const = default;
};

class TextLabel {
public:
    explicit TextLabel(Element& owner)
        : _Owner(owner)
    {
    }
    Element& Owner() const { return _Owner; }
    const std::string& Text() const { return _Text; }
    void SetText(std::string text);
    // Whether the text is in the label tag dialect (bold, italic, colour, links).
    bool RichText() const { return _RichText; }
    void SetRichText(bool rich);

    // The link under a screen point, from the label's real text layout. The view installs the
    // locator; without one (headless) no point finds a link.
    using LinkLocator = std::function<std::optional<std::string>(Vec2 screenPoint)>;
    void SetLinkLocator(LinkLocator locator) { _LinkLocator = std::move(locator); }
    const LinkLocator& GetLinkLocator() const { return _LinkLocator; }
    std::optional<std::string> FindLinkAt(Vec2 screenPoint) const;
    // The links drawn inside `visible` (screen units), in reading order, from the same layout. The
    // view installs the locator; without one no link has a place, and the keyboard reaches none.
    using LinkAreaLocator = std::function<std::vector<LinkArea>(Rect visible)>;
    void SetLinkAreaLocator(LinkAreaLocator locator) { _LinkAreaLocator = std::move(locator); }
    std::vector<LinkArea> LinkAreas(Rect visible) const;
    // Set by the input router: the link the keyboard's focus is on, for the view's ring.
    const std::optional<LinkArea>& FocusedLink() const { return _FocusedLink; }
    void SetFocusedLink(std::optional<LinkArea> link);
    // The colour of text without a colour tag; unset means the style's own colour.
    std::optional<Color> TextColor() const { return _TextColor; }
    void SetTextColor(Color color);

private:
    Element& _Owner;
    std::string _Text;
    bool _RichText = false;
    LinkLocator _LinkLocator;
    LinkAreaLocator _LinkAreaLocator;
    std::optional<LinkArea> _FocusedLink;
    std::optional<Color> _TextColor;
};

}
