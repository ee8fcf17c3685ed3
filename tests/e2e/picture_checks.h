#pragma once

// Checks of a screenshot against what the scene says is on screen: regions come from the elements'
// own rectangles, so small layout changes move the checks with them.

#include <QImage>
#include <QRect>

#include <string>

namespace orvane {

class Element;
class QtView;

// Luminance figures of one region of a picture.
struct RegionFigures {
    int pixels = 0;
    double mean = 0;      // mean luminance, 0..255
    double deviation = 0; // standard deviation of the luminance
    double litShare = 0;  // share of pixels clearly brighter than the dark night background
    double inkShare = 0;  // share of pixels that stand out from the region's typical luminance
};

RegionFigures Measure(const QImage& image, QRect region);
std::string Describe(const RegionFigures& figures);

// Where `element` is drawn in `image` (taken from `view`'s window), clipped to the picture.
QRect PixelRect(QtView& view, const QImage& image, const Element& element);

}
