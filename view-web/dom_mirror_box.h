/*
 * Keeps, for one mirrored element, the DOM nodes made for it next to the values last written to
 * them, so that a sync can compare first and leave the DOM alone when nothing differs. The struct
 * is only declared in dom_mirror.h, so code that makes, reads or destroys a box needs this header.
 */
#pragma once

#include "platform/core/element.h"
#include "platform/core/rich_text.h"
#include "view-web/dom_mirror.h"

#include <emscripten/val.h>

#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>

namespace orvane {

struct DomMirror::_Box {
    Element* element = nullptr;
    emscripten::val node = emscripten::val::undefined();
    emscripten::val picture = emscripten::val::undefined();
    emscripten::val bar = emscripten::val::undefined();
    // While this is undefined, DomMirror::_Forget leaves the element's link locator alone.
    emscripten::val label = emscripten::val::undefined();
    emscripten::val labelBody = emscripten::val::undefined();
    emscripten::val track = emscripten::val::undefined();
    emscripten::val trackFill = emscripten::val::undefined();
    emscripten::val handle = emscripten::val::undefined();

    // What was last given to the DOM, so only changes reach it.
    std::optional<std::string> classes;
    std::optional<std::tuple<float, float, float, float>> frame;
    std::optional<std::string> transform;
    std::optional<float> opacity;
    std::optional<std::string> pictureSource;
    // DomPixels holds textures weakly and may revoke a picture's URL once its texture has expired.
    std::shared_ptr<const Texture> texture; // kept alive while it is shown
    std::optional<std::pair<float, std::string>> barState;
    std::optional<std::pair<std::string, bool>> labelText;
    std::optional<std::string> labelColour;
    RichText richText;
    std::optional<std::tuple<float, float, float>> sliderState;
    std::optional<std::tuple<std::string, std::string, int, bool>> accessibility;
    std::optional<std::tuple<float, float, float>> accessibleValue;
    std::optional<bool> covered;
    std::optional<bool> shown;
    std::optional<std::pair<float, float>> nearArea;
};

}
