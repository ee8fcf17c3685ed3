#include "scene/scene_builders.h"

namespace orvane {

namespace {

// The app's own texts follow the content's language; the rest (times, percentages, symbols, the
// placeholders a component fills) are set as they stand, so that a change of language never
// overwrites what a component has shown since.
void ShowText(Scene::Parts& parts, TextLabel& label, std::string text)
{
    if (MessageCatalogue::IsOwnText(text))
        parts.messages.Bind(label, std::move(text));
    else
        label.SetText(std::move(text));
}

}

Element& MakeElement(Scene::Parts& parts, const std::string& path, Element* parent, std::string style)
{
    auto& element = parts.ui.Create(path, parent);
    element.SetStyle(std::move(style));
    return element;
}

Element& MakeFramed(Scene::Parts& parts, const std::string& path, Element* parent, Rect frame, std::string style)
{
    auto& element = MakeElement(parts, path, parent, std::move(style));
    element.Rect().SetFrame(frame);
    return element;
}

Element& MakeLabel(Scene::Parts& parts, const std::string& path, Element* parent, Rect frame, std::string text, std::string style)
{
    auto& element = MakeFramed(parts, path, parent, frame, std::move(style));
    ShowText(parts, element.AddText(), std::move(text));
    return element;
}

Button& MakeButton(Scene::Parts& parts, const std::string& path, Element* parent, Rect frame, std::string caption, std::string accessibleName, std::string style)
{
    auto& element = MakeFramed(parts, path, parent, frame, std::move(style));
    auto& button = element.AddButton();
    parts.messages.BindName(button, std::move(accessibleName));
    if (!caption.empty())
        ShowText(parts, element.AddText(), std::move(caption));
    return button;
}

}
