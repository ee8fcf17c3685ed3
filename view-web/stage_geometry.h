#pragma once

#include "platform/core/geometry.h"

namespace orvane {

// Where the stage (the tree's screen in layout units) stands in the page: scaled to fill the safe
// area's width, or its height where the screen is relatively taller, and centred.
struct StageGeometry {
    float scale = 1;
    Vec2 offset; // CSS pixels, from the viewport's top left
    Vec2 ToLayout(Vec2 client) const { return { (client.x - offset.x) / scale, (client.y - offset.y) / scale }; }
    Vec2 ToClient(Vec2 layout) const { return { layout.x * scale + offset.x, layout.y * scale + offset.y }; }
};

}
