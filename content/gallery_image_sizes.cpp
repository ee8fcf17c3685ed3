#include "content/gallery_image_sizes.h"

#include "platform/images_api.h"

#include <algorithm>
#include <cmath>

namespace orvane {

GalleryImageSizes GalleryImageSizes::For(float cellSide, ScreenPixels screen)
{
    const float pixelsPerUnit = float(std::max(screen.width, 1)) / LAYOUT_WIDTH;
    const int cell = std::max(1, int(std::lround(cellSide * pixelsPerUnit)));
    GalleryImageSizes sizes;
    sizes.grid = { cell, cell, ImageFit::Fill };
    sizes.detail = { std::max(screen.width, 1), 0, ImageFit::Within };
    return sizes;
}

ImageBatchSettings GalleryImageSizes::BatchSettings(const ImageSize& size, std::string serviceBaseUrl)
{
    ImageBatchSettings settings;
    settings.maxInFlight = 3;
    settings.useCache = true;
    settings.maxCacheAge = std::chrono::seconds(86400);
    settings.place = size;
    settings.sizedAddress = [size, serviceBaseUrl = std::move(serviceBaseUrl)](const std::string& url) {
        return ImagesApi::Serves(url, serviceBaseUrl) ? ImagesApi::SizedUrl(url, size) : std::string();
    };
    return settings;
}

std::string GalleryImageSizes::Address(const std::string& plainUrl, const ImageSize& size, const std::string& serviceBaseUrl)
{
    return ImagesApi::Serves(plainUrl, serviceBaseUrl) ? ImagesApi::SizedUrl(plainUrl, size) : plainUrl;
}

}
