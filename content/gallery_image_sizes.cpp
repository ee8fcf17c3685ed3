/*
 * Turns a cell's side and the screen's width into pixel sizes, and those into batch settings and
 * request addresses. Batches and address lists share Served and ImagesApi::SizedUrl, so an address
 * looked up in the cache is the one a batch asks for.
 */
#include "content/gallery_image_sizes.h"

#include "content/images_api.h"

#include <algorithm>
#include <cmath>

namespace orvane {

namespace {

GalleryImageSizes SizesAt(float cellSide, int screenWidth)
{
    const float pixelsPerUnit = float(std::max(screenWidth, 1)) / GalleryImageSizes::LAYOUT_WIDTH;
    // Rounded to the nearest pixel and never below 1, so a tiny cell or screen still gives a
    // usable size.
    const int cell = std::max(1, int(std::lround(cellSide * pixelsPerUnit)));
    GalleryImageSizes sizes;
    sizes.grid = { cell, cell, ImageFit::Fill };
    sizes.detail = { std::max(screenWidth, 1), 0, ImageFit::Within };
    sizes.gridFetch = sizes.grid;
    sizes.detailFetch = sizes.detail;
    return sizes;
}

}

GalleryImageSizes GalleryImageSizes::For(float cellSide, ScreenPixels screen)
{
    GalleryImageSizes sizes = SizesAt(cellSide, screen.width);
    // Only the fetch sizes have the layout's width as their floor. With a cell side of 339, a
    // 720-pixel screen decodes at 226 and fetches at 339; a 1440-pixel screen uses 452 for both.
    const GalleryImageSizes fetched = SizesAt(cellSide, std::max(screen.width, int(LAYOUT_WIDTH)));
    sizes.gridFetch = fetched.grid;
    sizes.detailFetch = fetched.detail;
    return sizes;
}

namespace {

bool Served(const std::string& url, const std::string& serviceBaseUrl)
{
    // For EVERY_HOST the address serves as its own service base, so it is compared with its own
    // host.
    return ImagesApi::Serves(url, serviceBaseUrl == GalleryImageSizes::EVERY_HOST ? url : serviceBaseUrl);
}

}

ImageBatchSettings GalleryImageSizes::BatchSettings(const ImageSize& place, const ImageSize& fetch, std::string serviceBaseUrl)
{
    ImageBatchSettings settings;
    settings.maxInFlight = 3;
    settings.useCache = true;
    settings.maxCacheAge = std::chrono::seconds(86400);
    settings.place = place;
    settings.sizedAddress = [fetch, serviceBaseUrl = std::move(serviceBaseUrl)](const std::string& url) {
        // An address that is not served gives an empty string here, where Address hands back the
        // plain one.
        return Served(url, serviceBaseUrl) ? ImagesApi::SizedUrl(url, fetch) : std::string();
    };
    return settings;
}

std::string GalleryImageSizes::Address(const std::string& plainUrl, const ImageSize& fetch, const std::string& serviceBaseUrl)
{
    return Served(plainUrl, serviceBaseUrl) ? ImagesApi::SizedUrl(plainUrl, fetch) : plainUrl;
}

std::vector<std::string> GalleryImageSizes::Addresses(
    const std::vector<std::string>& plainUrls, const ImageSize& fetch, const std::string& serviceBaseUrl)
{
    std::vector<std::string> addresses;
    addresses.reserve(plainUrls.size());
    for (const auto& url : plainUrls)
        addresses.push_back(Address(url, fetch, serviceBaseUrl));
    return addresses;
}

}
