#pragma once

#include "platform/device.h"
#include "platform/image_loader.h"
#include "platform/image_size.h"

#include <string>

namespace orvane {

// The sizes the gallery's pictures are fetched, cached and decoded at, and the batch settings that
// fetch them: the one place that knows them (the grid's download, the pages' pictures, and whatever
// fills the image cache ahead for them use these).
struct GalleryImageSizes {
    // Layout units across the screen; a screen of that many pixels draws one unit as one pixel.
    static constexpr float LAYOUT_WIDTH = 1080;
    // The grid's cells on the layout's screen: (1080 - 2 x 30) / 3 - 1 units.
    static constexpr float DEFAULT_CELL_SIDE = 339;

    // A grid cell, filled and cropped to its square.
    ImageSize grid { 339, 339, ImageFit::Fill };
    // A detail page: the screen's width, the picture's own proportions.
    ImageSize detail { 1080, 0, ImageFit::Within };

    bool operator==(const GalleryImageSizes&) const = default;

    // Cells of `cellSide` layout units and pages on a screen of `screen` pixels.
    static GalleryImageSizes For(float cellSide, ScreenPixels screen);

    // How a batch fetches pictures for a place of `size`: 3 in flight, the file cache with its one
    // day, decoded to the size, asked of the Images API at that size where it serves the address
    // (the content service's asset host, or the service at `serviceBaseUrl` itself).
    static ImageBatchSettings BatchSettings(const ImageSize& size, std::string serviceBaseUrl);
    // The address a picture is asked at for a place of `size`: the first one BatchSettings asks.
    static std::string Address(const std::string& plainUrl, const ImageSize& size, const std::string& serviceBaseUrl);
};

}
