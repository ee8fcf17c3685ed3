#pragma once

#include "view-web/first_paint.h"
#include "view-web/stage_geometry.h"

#include <emscripten/val.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace orvane {

class Device;
class Element;
class InputRouter;
class UiTree;

// The <video> a media player plays in, and the element of the tree it is shown in.
struct WebVideoSurface {
    const Element* element;
    emscripten::val video;
};

struct WebViewParts {
    UiTree& ui;
    InputRouter& input;
    Device& device;
    std::vector<WebVideoSurface> videos;
    std::string assetsBase; // where the view's own pictures lie on the site ("assets/")
};

class DomMirror;
class WebInput;

// The page's view of the app: the UI tree mirrored as DOM elements under #orvane, laid out in
// layout units on a stage that is scaled to the viewport inside its safe areas, with the page's
// touches, mouse and keys handed to the core's input router.
class WebView {
public:
    explicit WebView(WebViewParts parts);
    ~WebView();
    WebView(const WebView&) = delete;
    WebView& operator=(const WebView&) = delete;

    // Called once per animation frame, after the core's frame: brings the DOM up to the tree.
    void Frame();

private:
    void _LayoutStage();

    WebViewParts _Parts;
    emscripten::val _Host;  // #orvane
    emscripten::val _Safe;  // the part of the page inside the safe areas
    emscripten::val _Stage; // the tree's screen, in layout units, scaled to fit _Safe
    std::unique_ptr<DomMirror> _Mirror;
    std::unique_ptr<WebInput> _Input;
    FirstPaint _FirstPaint;
    std::uint64_t _SyncedRevision = ~std::uint64_t(0);
    StageGeometry _Geometry;
    // What the stage was last laid out for: the safe area's size and the tree's screen.
    Rect _LaidOutFor;
};

}
