#pragma once

#include <string>

namespace orvane {

// How a picture is brought to the size of the place that shows it.
enum class ImageFit {
    // Scaled to cover the whole place and cropped about its centre: exactly width x height (a grid cell).
    Fill,
    // Scaled down to lie within the place, keeping its proportions; never enlarged (a detail page).
    Within,
};

// The pixel size of a place an image is drawn in. A side of 0 leaves that side free: Within with
// only a width scales to that width. With both sides 0 the picture keeps its own size.
struct ImageSize {
    int width = 0;
    int height = 0;
    ImageFit fit = ImageFit::Within;

    bool IsFree() const { return width <= 0 && height <= 0; }
    bool operator==(const ImageSize&) const = default;
    // "339x339 fill", "1080x0 within": for log lines and cache keys.
    std::string Text() const;
};

struct PixelSize {
    int width = 0;
    int height = 0;
    bool operator==(const PixelSize&) const = default;
};

// The size a picture of `source` pixels has once brought to `place`; at least 1 x 1.
PixelSize SizeInPlace(PixelSize source, const ImageSize& place);

}
