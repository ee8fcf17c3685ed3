#pragma once

#include <memory>

namespace orvane {

class Element;
class GalleryDetailOverlay;
class GalleryModule;
class GalleryTextures;
class ImageBatchLoader;
class ImageDecodePool;
class ImageDiskCache;
class ImgeLoadScreen;
class InfoOverlay;
class SwipePager;

// The gallery's platform parts and overlays, built by BuildGallery. The module itself is one of the
// About modules (AboutParts::galleryModule), destroyed before these.
struct GalleryParts {
    GalleryParts();
    ~GalleryParts();
    GalleryParts(GalleryParts&&) noexcept;

    // The loader uses the pool and the cache; declared after them, it is destroyed before them.
    std::unique_ptr<ImageDecodePool> decodePool;
    std::unique_ptr<ImageDiskCache> diskCache;
    std::unique_ptr<ImageBatchLoader> imageLoader;
    std::unique_ptr<GalleryTextures> textures;
    std::unique_ptr<ImgeLoadScreen> loadScreen;
    std::unique_ptr<InfoOverlay> infoOverlay;
    std::unique_ptr<SwipePager> pager;
    std::unique_ptr<GalleryDetailOverlay> detailOverlay;
    // The element whose sideways drags move the pager (the view's and the driver's drags).
    Element* pagerArea = nullptr;
    GalleryModule* module = nullptr;
};

}
