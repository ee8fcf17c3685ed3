/*
 * Holds a label's state, marks the owner changed when a new text or colour differs from the old,
 * and passes questions about links to the installed locators.
 */
#include "platform/core/text_label.h"

#include "platform/core/facade_field.h"

namespace orvane {

void TextLabel::SetText(std::string text)
{
    if (_Text == text)
        return;
    _Text = std::move(text);
    _Owner.MarkChanged();
}

void TextLabel::SetRichText(bool rich) { AssignField(_Owner, _RichText, rich); }

void TextLabel::SetTextColor(Color color)
{
    // An unset colour equals no colour, so the first call always counts as a change.
    if (_TextColor == color)
        return;
    _TextColor = color;
    _Owner.MarkChanged();
}

std::optional<std::string> TextLabel::FindLinkAt(Vec2 screenPoint) const
{
    if (!_LinkLocator)
        return std::nullopt;
    return _LinkLocator(screenPoint);
}

std::vector<LinkArea> TextLabel::LinkAreas(Rect visible) const
{
    if (!_LinkAreaLocator || !_RichText)
        return {};
    return _LinkAreaLocator(visible);
}

void TextLabel::SetFocusedLink(std::optional<LinkArea> link) { AssignField(_Owner, _FocusedLink, link); }

}
