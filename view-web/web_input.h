#pragma once

#include "view-web/stage_geometry.h"

#include <emscripten/html5.h>

#include <optional>
#include <string>

namespace orvane {

class InputRouter;

// The page's touches, mouse, wheel and keys on #orvane, in layout units, into the core's input
// router: the one input path. The page's own reactions (scrolling, zooming, the click a tap makes
// up) are prevented, so the app is the only one to act on a finger.
class WebInput {
public:
    WebInput(InputRouter& router, const StageGeometry& geometry);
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

    InputRouter& _Router;
    const StageGeometry& _Geometry;
    bool _TouchActive = false;
    bool _MouseHeld = false;
};

}
