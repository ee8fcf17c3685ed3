#pragma once

#include "platform/core/rich_text.h"
#include "view-web/dom_pixels.h"
#include "view-web/stage_geometry.h"

#include <emscripten/val.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

namespace orvane {

class Element;
class Texture;
class UiTree;

// The DOM elements that mirror a UI tree: one absolutely placed box per element, nested like the
// tree, classed by the element's style (the style sheet's s-STYLE), with the parts its facades call
// for: a label laid out by the browser, an <img>, a fill bar, a slider's track and handle, a video.
// Each box carries its scene path (data-path) and the ARIA role and name a screen reader needs.
// Boxes are made when an element is first shown and live with the mirror; only changes reach the DOM.
class DomMirror {
public:
    DomMirror(UiTree& tree, emscripten::val stage, const StageGeometry& geometry, std::string assetsBase);
    ~DomMirror();
    DomMirror(const DomMirror&) = delete;
    DomMirror& operator=(const DomMirror&) = delete;

    void Sync();
    // Shows `video` (a player's <video>) inside `element`'s box, filling it.
    void AttachVideo(const Element& element, emscripten::val video);
    std::uint64_t BoxesCreated() const { return _BoxesCreated; }

private:
    struct _Box;

    void _SyncElement(Element& element, emscripten::val& parentBox, const Rect& parentWorld);
    _Box& _BoxFor(Element& element, emscripten::val& parentBox);
    void _SyncFrame(_Box& box, const Rect& world, const Rect& parentWorld);
    void _SyncPicture(_Box& box);
    void _SyncLabel(_Box& box);
    void _SyncSlider(_Box& box);
    void _SyncAccessibility(_Box& box);
    void _SyncClasses(_Box& box);
    void _HideCovered();

    UiTree& _Tree;
    emscripten::val _Stage;
    const StageGeometry& _Geometry;
    std::string _AssetsBase;
    DomPixels _Pixels;
    std::unordered_map<const Element*, std::unique_ptr<_Box>> _Boxes;
    std::unordered_map<const Element*, emscripten::val> _Videos;
    std::uint64_t _BoxesCreated = 0;
    // Link locators installed in labels may outlive the mirror; they check this first.
    std::shared_ptr<bool> _Alive = std::make_shared<bool>(true);
};

}
