#pragma once

#include "platform/core/geometry.h"

#include <functional>
#include <optional>
#include <string>

namespace orvane {

class Element;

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
    // The colour of text without a colour tag; unset means the style's own colour.
    std::optional<Color> TextColor() const { return _TextColor; }
    void SetTextColor(Color color);

private:
    Element& _Owner;
    std::string _Text;
    bool _RichText = false;
    LinkLocator _LinkLocator;
    std::optional<Color> _TextColor;
};

}
