#pragma once

#include "view-web/stage_geometry.h"

#include <emscripten/html5.h>

#include <optional>
#include <string>

namespace orvane {

class Element;
class InputRouter;
class UiTree;

// The page's touches, mouse, wheel and keys on #orvane, in layout units, into the core's input
// router: the one input path. The page's own reactions (scrolling, zooming, the click a tap makes
// up) are prevented, so the app is the only one to act on a finger. A click that no press made (a
// screen reader's activation of a control or a link) is a tap of that element, as on the desktop.
class WebInput {
public:
    WebInput(UiTree& tree, InputRouter& router, const StageGeometry& geometry);
    ~WebInput();
    WebInput(const WebInput&) = delete;
    WebInput& operator=(const WebInput&) = delete;

    // The router's name for a DOM key (KeyboardEvent.key), if the app knows the key.
    static std::optional<std::string> KeyName(const std::string& key, bool shift);

private:
    static EM_BOOL _OnTouch(int type, const EmscriptenTouchEvent* event, void* self);
    static EM_BOOL _OnMouse(int type, const EmscriptenMouseEvent* event, void* self);
    static EM_BOOL _OnWheel(int type, const EmscriptenWheelEvent* event, void* self);
    static EM_BOOL _OnKey(int type, const EmscriptenKeyboardEvent* event, void* self);
    void _AccessibleClick();

    UiTree& _Tree;
    InputRouter& _Router;
    const StageGeometry& _Geometry;
    bool _TouchActive = false;
    bool _MouseHeld = false;
    // A mouse press began since the last click: that click is the press's own. (Touches make no
    // clicks: their events are prevented.)
    bool _Pressed = false;
};

}
