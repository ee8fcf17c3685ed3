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
// Boxes are made when an element is first shown; only changes reach the DOM, and a sync walks only
// the parts of the tree that changed since the last one. A scroll view's content keeps boxes only
// for the children near its view: the DOM stays the same size however long the content is.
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

    // How much of a subtree a sync must look at, besides what changed since the last one.
    struct _Walk {
        bool everything = false; // made or shown anew, or a new screen size
        bool parentMoved = false; // its frame or facades may follow its parent's
    };

    void _SyncElement(Element& element, emscripten::val& parentBox, const Rect& parentWorld, _Walk walk);
    _Box& _BoxFor(Element& element, emscripten::val& parentBox);
    void _Release(const Element& element);
    void _Forget(const Element& element);
    void _PlaceAmongSiblings(const Element& element, emscripten::val& node, emscripten::val& parentBox);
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
    std::uint64_t _SyncedRevision = 0;
    std::optional<Vec2> _Screen;
    // Link locators installed in labels may outlive the mirror; they check this first.
    std::shared_ptr<bool> _Alive = std::make_shared<bool>(true);
};

}
