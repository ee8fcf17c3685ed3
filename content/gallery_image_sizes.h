#pragma once

#include "platform/core/device.h"
#include "platform/kinds/image_loader.h"
#include "platform/core/image_size.h"

#include <string>
#include <vector>

namespace orvane {

// The sizes the gallery's pictures are fetched, cached and decoded at, and the batch settings that
// fetch them: the one place that knows them (the grid's download, the pages' pictures, the offline
// check and the content snapshot use these).
//
// Pictures are decoded to the pixels of their place, and asked of the Images API at that size, but
// never below the phone's (a screen 1080 pixels across): every screen up to that asks the same
// addresses, so one disk cache entry, and one snapshot, serves a phone and any smaller window.
struct GalleryImageSizes {
    // Layout units across the screen; a screen of that many pixels draws one unit as one pixel.
    static constexpr float LAYOUT_WIDTH = 1080;
    // The grid's cells on the layout's screen: (1080 - 2 x 30) / 3 - 1 units.
    static constexpr float DEFAULT_CELL_SIDE = 339;

    // A grid cell, filled and cropped to its square.
    ImageSize grid { 339, 339, ImageFit::Fill };
    // A detail page: the screen's width, the picture's own proportions.
    ImageSize detail { 1080, 0, ImageFit::Within };
    // What is asked of the Images API for each.
    ImageSize gridFetch { 339, 339, ImageFit::Fill };
    ImageSize detailFetch { 1080, 0, ImageFit::Within };

    bool operator==(const GalleryImageSizes&) const = default;

    // Cells of `cellSide` layout units and pages on a screen of `screen` pixels.
    static GalleryImageSizes For(float cellSide, ScreenPixels screen);

    // As the service base: every picture's host serves the Images API. With no content service the
    // pictures are the stored copies, which were asked at their sizes of the service that made them.
    static constexpr std::string_view EVERY_HOST = "(every host)";

    // How a batch fetches pictures for a place: 3 in flight, the file cache with its one day,
    // decoded to `place`, asked at `fetch` of the Images API where it serves the address (the
    // content service's asset host, or the host of the service at `serviceBaseUrl` itself).
    static ImageBatchSettings BatchSettings(const ImageSize& place, const ImageSize& fetch, std::string serviceBaseUrl);
    // The address a picture is asked at, and cached under, for `fetch`: the first one BatchSettings asks.
    static std::string Address(const std::string& plainUrl, const ImageSize& fetch, const std::string& serviceBaseUrl);
    static std::vector<std::string> Addresses(const std::vector<std::string>& plainUrls, const ImageSize& fetch, const std::string& serviceBaseUrl);
};

}
