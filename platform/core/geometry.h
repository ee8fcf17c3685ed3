/*
 * Plain value types for layout and drawing, with defaults for their fields and an exact
 * field-by-field comparison that allows no tolerance for rounding.
 */
#pragma once

namespace orvane {

struct Vec2 {
    float x = 0;
    float y = 0;
    bool operator==(const Vec2&) const = default;
};

struct Color {
    float r = 1;
    float g = 1;
    float b = 1;
    float a = 1;
    bool operator==(const Color&) const = default;
};

// Layout units, origin at the top left, y growing downwards.
struct Rect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
    bool operator==(const Rect&) const = default;

    bool Contains(Vec2 point) const
    {
        // The right and bottom edges lie outside, so a point on an edge two rectangles share
        // belongs to one only: with x 0 and width 10, 10 is out.
        return point.x >= x && point.x < x + width && point.y >= y && point.y < y + height;
    }
    Vec2 Center() const { return { x + width / 2, y + height / 2 }; }
};

struct Quaternion {
    float x = 0;
    float y = 0;
    float z = 0;
    float w = 1;
    bool operator==(const Quaternion&) const = default;
};

}
