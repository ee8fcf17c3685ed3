#pragma once

#include <memory>

namespace orvane {

class Element;
class GalleryDetailOverlay;
class GalleryModule;
class GalleryTextures;
class ImageBatchLoader;
class ImgeLoadScreen;
class InfoOverlay;
class SwipePager;

// The gallery's platform parts and overlays, built by BuildGallery. The module itself is one of the
// About modules (AboutParts::galleryModule), destroyed before these.
struct GalleryParts {
    GalleryParts();
    ~GalleryParts();
    GalleryParts(GalleryParts&&) noexcept;

    // What the platform's loader runs on (the desktop's decode pool and disk cache), made by the
    // platform's builder; declared before the loader, it is destroyed after it.
    std::shared_ptr<void> loaderResources;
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
