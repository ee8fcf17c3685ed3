/*
 * Creates scene elements through a chain of helpers, each adding one thing to the previous one's
 * result: a styled element, then a frame, then a text or a button. The UI tree in `parts` holds
 * the elements, and callers get references.
 */
#include "scene/scene_builders.h"

namespace orvane {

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
    element.AddText().SetText(std::move(text));
    return element;
}

Button& MakeButton(Scene::Parts& parts, const std::string& path, Element* parent, Rect frame, std::string caption, std::string accessibleName, std::string style)
{
    auto& element = MakeFramed(parts, path, parent, frame, std::move(style));
    auto& button = element.AddButton();
    button.SetAccessibleName(std::move(accessibleName));
    // With an empty caption no text is added, but the accessible name is still set.
    if (!caption.empty())
        element.AddText().SetText(std::move(caption));
    // Callers needing the element itself reach it through the button's Owner().
    return button;
}

}
