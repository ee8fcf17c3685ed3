#include "view-web/first_paint.h"

#include "platform/core/element.h"
#include "platform/core/log.h"
#include "platform/core/panel.h"
#include "platform/core/ui_tree.h"

#include <emscripten.h>

#include <algorithm>
#include <sstream>

using emscripten::val;

namespace orvane {

namespace {

// Input that reaches the program goes to its own screens, which the first paint would hide (a tap
// on About while Home still fades in): the first paint goes at the first touch, click or key.
EM_JS(void, orvane_first_paint_goes_at_input, (), {
    const node = document.getElementById('orvane-first-paint');
    if (!node) return;
    const go = () => node.remove();
    for (const type of ['pointerdown', 'touchstart', 'keydown'])
        document.addEventListener(type, go, { once: true, capture: true, passive: true });
});

std::vector<std::string> Paths(const val& node, const char* attribute)
{
    std::vector<std::string> paths;
    val text = node.call<val>("getAttribute", std::string(attribute));
    if (text.isNull())
        return paths;
    std::istringstream words(text.as<std::string>());
    for (std::string path; words >> path;)
        paths.push_back(path);
    return paths;
}

// Shown fully: active, and no panel on the way up is faded at all.
bool FullyShown(const Element* element)
{
    if (!element || !element->ActiveInHierarchy())
        return false;
    for (auto* up = element; up; up = up->Parent())
        if (up->GetPanel() && up->GetPanel()->Alpha() < 1.0f)
            return false;
    return true;
}

}

FirstPaint::FirstPaint()
    : _Node(val::global("document").call<val>("getElementById", std::string("orvane-first-paint")))
{
    if (!Shown())
        return;
    _Shows = Paths(_Node, "data-shows");
    _GivesWayTo = Paths(_Node, "data-gives-way-to");
    orvane_first_paint_goes_at_input();
}

bool FirstPaint::Shown() const { return !_Node.isNull() && !_Node.isUndefined() && _Node["isConnected"].as<bool>(); }

void FirstPaint::Frame(const UiTree& tree)
{
    if (!Shown())
        return;
    bool takenOver = std::all_of(_Shows.begin(), _Shows.end(), [&](const std::string& path) { return FullyShown(tree.Find(path)); });
    bool givesWay = std::any_of(_GivesWayTo.begin(), _GivesWayTo.end(), [&](const std::string& path) {
        const Element* element = tree.Find(path);
        return element && element->ActiveInHierarchy();
    });
    if (!takenOver && !givesWay)
        return;
    _Node.call<void>("remove");
    _Node = val::null();
    DebugLog::Info(takenOver ? "web view: the program's Home has replaced the page's first paint"
                             : "web view: the page's first paint gives way to a screen it does not show");
}

}
