/*
 * Turns the browser's touch, mouse, wheel and key events into calls on the router, with points
 * converted from CSS pixels to layout units. The static callbacks get the object back through the
 * user-data pointer. _TouchActive, _MouseHeld and _Pressed carry a gesture from one event to the
 * next: mouse presses and moves are ignored during a touch, and a click that no left press
 * preceded goes to _AccessibleClick, which taps the tree directly.
 */
#include "view-web/web_input.h"

#include "platform/backends/web/web_frame_host.h"
#include "platform/core/input_router.h"
#include "platform/core/ui_tree.h"

#include <emscripten/val.h>

#include <map>

namespace orvane {

namespace {

constexpr const char* HOST = "#orvane";
// Wheel deltas in pixels (DOM_DELTA_PIXEL) per notch of a mouse wheel; lines per notch likewise.
constexpr double PIXELS_PER_NOTCH = 100;
constexpr double LINES_PER_NOTCH = 3;

}

WebInput::WebInput(UiTree& tree, InputRouter& router, const StageGeometry& geometry)
    : _Tree(tree)
    , _Router(router)
    , _Geometry(geometry)
{
    // Each registration keeps this raw pointer, so the object must stay at its address until the
    // destructor has run.
    emscripten_set_touchstart_callback(HOST, this, false, &_OnTouch);
    emscripten_set_touchmove_callback(HOST, this, false, &_OnTouch);
    emscripten_set_touchend_callback(HOST, this, false, &_OnTouch);
    emscripten_set_touchcancel_callback(HOST, this, false, &_OnTouch);
    emscripten_set_mousedown_callback(HOST, this, false, &_OnMouse);
    emscripten_set_mousemove_callback(HOST, this, false, &_OnMouse);
    // Listens on the window so that a drag let go outside the host still reaches Release.
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, false, &_OnMouse);
    emscripten_set_mouseleave_callback(HOST, this, false, &_OnMouse);
    emscripten_set_click_callback(HOST, this, false, &_OnMouse);
    emscripten_set_wheel_callback(HOST, this, false, &_OnWheel);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, false, &_OnKey);
}

WebInput::~WebInput()
{
    // Takes off every listener registered through html5.h, not just the ones above, so that none
    // is called with a dangling pointer.
    emscripten_html5_remove_all_event_listeners();
}

std::optional<std::string> WebInput::KeyName(const std::string& key, bool shift)
{
    static const std::map<std::string, std::string> names {
        { " ", "space" }, { "Escape", "escape" }, { "GoBack", "escape" }, { "BrowserBack", "escape" },
        { "Enter", "return" }, { "Backspace", "backspace" }, { "ArrowLeft", "left" }, { "ArrowRight", "right" },
        { "ArrowUp", "up" }, { "ArrowDown", "down" },
    };
    if (key == "Tab")
        return shift ? "shift+tab" : "tab";
    if (auto found = names.find(key); found != names.end())
        return found->second;
    // The size counts bytes of UTF-8, so keys such as F1 or é give no name.
    if (key.size() == 1 && ((key[0] >= 'a' && key[0] <= 'z') || (key[0] >= '0' && key[0] <= '9')))
        return key;
    if (key.size() == 1 && key[0] >= 'A' && key[0] <= 'Z')
        return std::string(1, static_cast<char>(key[0] - 'A' + 'a'));
    return std::nullopt;
}

EM_BOOL WebInput::_OnTouch(int type, const EmscriptenTouchEvent* event, void* self)
{
    auto& input = *static_cast<WebInput*>(self);
    // The router changes the tree, which the core sees in its next frame.
    RequestWebFrame();
    // A cancelled touch drops the whole gesture without a Release, however many fingers were down.
    if (type == EMSCRIPTEN_EVENT_TOUCHCANCEL) {
        input._TouchActive = false;
        input._Router.Cancel();
        input._Router.SetTouchCount(0);
        return true;
    }
    // The first finger steers; the others only count. A lifted finger is in the list once more,
    // marked changed, on its touchend.
    const EmscriptenTouchPoint* steering = nullptr;
    int held = 0;
    for (int i = 0; i < event->numTouches; ++i) {
        const auto& touch = event->touches[i];
        if (!steering)
            steering = &touch;
        // With two fingers listed on a touchend and one of them marked changed, held is 1, so the
        // press goes on; it is released when held reaches 0.
        held += !(type == EMSCRIPTEN_EVENT_TOUCHEND && touch.isChanged);
    }
    if (!steering)
        return true;
    auto point = input._Geometry.ToLayout({ static_cast<float>(steering->clientX), static_cast<float>(steering->clientY) });
    if (type == EMSCRIPTEN_EVENT_TOUCHSTART && !input._TouchActive) {
        input._TouchActive = true;
        input._Router.Press(point);
    } else if (type == EMSCRIPTEN_EVENT_TOUCHMOVE && input._TouchActive) {
        input._Router.Move(point);
    } else if (type == EMSCRIPTEN_EVENT_TOUCHEND && input._TouchActive && held == 0) {
        input._TouchActive = false;
        input._Router.Release(point);
    }
    input._Router.SetTouchCount(held);
    return true;
}

EM_BOOL WebInput::_OnMouse(int type, const EmscriptenMouseEvent* event, void* self)
{
    auto& input = *static_cast<WebInput*>(self);
    // The press and release already made the tap; a link's anchor must not navigate as well.
    if (type == EMSCRIPTEN_EVENT_CLICK) {
        // _Pressed is still set if a left mousedown on the host came first; clearing it below lets
        // the next click be judged afresh.
        if (!input._Pressed)
            input._AccessibleClick();
        input._Pressed = false;
        return true;
    }
    if (input._TouchActive)
        return true;
    RequestWebFrame();
    auto point = input._Geometry.ToLayout({ static_cast<float>(event->clientX), static_cast<float>(event->clientY) });
    bool left = event->button == 0;
    switch (type) {
    case EMSCRIPTEN_EVENT_MOUSEDOWN:
        if (left) {
            input._MouseHeld = true;
            input._Pressed = true;
            input._Router.Press(point);
        }
        break;
    case EMSCRIPTEN_EVENT_MOUSEMOVE:
        if (input._MouseHeld)
            input._Router.Move(point);
        else
            input._Router.Hover(point);
        break;
    case EMSCRIPTEN_EVENT_MOUSEUP:
        // The window also reports releases of presses that began outside the host; _MouseHeld
        // filters those out.
        if (left && input._MouseHeld) {
            input._MouseHeld = false;
            input._Router.Release(point);
        }
        return false; // on the window: the page's other controls (none today) keep their own
    case EMSCRIPTEN_EVENT_MOUSELEAVE:
        // During a drag the pointer may leave the host without a Leave; the window's mouseup ends
        // the drag.
        if (!input._MouseHeld)
            input._Router.Leave();
        break;
    default:
        break;
    }
    return true;
}

// The button behind the click's target (its scene path), tapped at its centre, or the label of the
// link that was clicked, tapped on the link, whatever is drawn over them: a reader's press reaches
// what it names.
void WebInput::_AccessibleClick()
{
    using emscripten::val;
    // EmscriptenMouseEvent carries no DOM target, so it is read from the browser's current event,
    // which is set only while the handler runs.
    val event = val::global("event"); // the click being handled
    if (event.isUndefined() || event.isNull() || event["target"].isNull())
        return;
    val target = event["target"];
    auto elementOf = [&](const val& node) -> Element* {
        return node.isNull() ? nullptr : _Tree.Find(node.call<std::string>("getAttribute", std::string("data-path")));
    };
    val anchor = target.call<val>("closest", std::string("a[data-link]"));
    if (!anchor.isNull()) {
        auto* label = elementOf(anchor.call<val>("closest", std::string("[data-path]")));
        // The middle of the first rectangle lies on the link even when the link wraps, which the
        // middle of a bounding box may not. An anchor that is not laid out has no rectangles, and
        // index 0 is then undefined.
        val place = anchor.call<val>("getClientRects")[0];
        if (!label || place.isUndefined())
            return;
        // With left 100, width 40, scale 2 and offset.x 20, the centre is at 120 and its layout x
        // is 50.
        Vec2 centre { place["left"].as<float>() + place["width"].as<float>() / 2, place["top"].as<float>() + place["height"].as<float>() / 2 };
        _Tree.Tap(*label, _Geometry.ToLayout(centre));
    } else if (auto* button = elementOf(target.call<val>("closest", std::string("[role=\"button\"][data-path]")))) {
        _Tree.Tap(*button);
    } else {
        return;
    }
    RequestWebFrame();
}

EM_BOOL WebInput::_OnWheel(int, const EmscriptenWheelEvent* event, void* self)
{
    auto& input = *static_cast<WebInput*>(self);
    RequestWebFrame();
    // In pixel mode a deltaY of 100 is 1 notch and reaches the router as -1; in line mode a deltaY
    // of 3 does the same.
    double notches = event->deltaMode == DOM_DELTA_LINE ? event->deltaY / LINES_PER_NOTCH : event->deltaY / PIXELS_PER_NOTCH;
    auto point = input._Geometry.ToLayout({ static_cast<float>(event->mouse.clientX), static_cast<float>(event->mouse.clientY) });
    // The DOM's positive deltaY scrolls down; the router's positive notches move towards the top.
    input._Router.Wheel(point, static_cast<float>(-notches));
    return true;
}

EM_BOOL WebInput::_OnKey(int, const EmscriptenKeyboardEvent* event, void* self)
{
    auto& input = *static_cast<WebInput*>(self);
    // A key held down counts once, and combinations with Ctrl, Meta or Alt stay with the browser.
    if (event->repeat || event->ctrlKey || event->metaKey || event->altKey)
        return false;
    auto name = KeyName(event->key, event->shiftKey);
    // Returning false leaves the key's default action to the browser; a named key, Tab included,
    // loses it.
    if (!name)
        return false;
    input._Router.PressKey(*name);
    RequestWebFrame();
    return true;
}

}
