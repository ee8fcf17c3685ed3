#pragma once

#include "content/gallery_records.h"
#include "platform/core/event.h"
#include "platform/core/ui_tree.h"
#include "screens/base_about_module.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace orvane {

class AboutScreen;
class Element;
class GalleryDetailOverlay;
class GalleryListItem;
class GalleryTextures;
class GridLayout;
class ImgeLoadScreen;

// The About screen's image gallery. Its first showing checks the connection, downloads the images
// behind a progress screen and builds a three-column grid of cells, one per gallery item; offline
// with every picture on the device there is nothing to download and the grid comes at once; later
// showings go straight to the grid. Only the cells on screen and near it hold pictures in memory.
// A tapped cell opens the detail overlay at its item.
//
// The cell template must build, below the path it is given, an element "_Button" with a button
// and an element "_ImageContainer" with an image view and an aspect-ratio fitter.
class GalleryModule final : public BaseAboutModule {
public:
    static constexpr int COLUMNS = 3;

    GalleryModule(Services& services, Panel& canvas, ScrollView* scroller, Element& galleryItemContainer,
        UiTree::Template galleryListItemPrefab, GridLayout& gridLayoutGroup, GalleryDetailOverlay& galleryOverlay,
        ImgeLoadScreen& imageLoadScreen, GalleryTextures& galleryTextures);
    ~GalleryModule() override;

    // The screen that hosts the module, set by the scene. A download that ends after the user has
    // left the module builds the grid without showing it; without a screen the module always shows.
    AboutScreen* _AboutScreen = nullptr;

    void Init(AppStateController& appStateController) override;
    void Show() override;

    bool IsGalleryBuilt() const { return _IsGalleryBuilt; }
    // Cells lend their pictures back beyond this many viewport heights above and below the view.
    static constexpr float RESIDENT_VIEWPORTS = 1.0f;
    const std::vector<std::unique_ptr<GalleryListItem>>& Cells() const { return _Cells; }

protected:
    void _OnHidden() override;

private:
    void _OnConnectionCheck(bool isConnected);
    // The grid's download, with the progress screen while it runs.
    void _StartDownload();
    void _OnGalleryImagesLoaded();
    void _BuildGallery(const std::vector<GalleryItemData>& galleryCollection);
    void _OnItemClick(std::int32_t index);
    void _OnOverlayHidden();
    bool _IsCurrentModule() const;
    void _StopListeningToDownload();
    // Gives the cells on screen and near it their pictures (from memory, or loaded from the disk
    // cache) and takes them from the cells far away.
    void _UpdateResidentCells();
    // The cells [first, last) on screen or near it: the grid's rows run down in cell order, so a
    // scroll costs a search and the cells that changed, not a look at every cell.
    std::pair<std::size_t, std::size_t> _ResidentRange() const;
    // The cells the first screen shows and those near it, which the download keeps in memory.
    std::size_t _CellsOfFirstScreens() const;
    void _GivePicture(std::size_t index);
    void _TakePicture(std::size_t index);

    Element& _GalleryItemContainer;
    UiTree::Template _GalleryListItemPrefab;
    GridLayout& _GridLayoutGroup;
    GalleryDetailOverlay& _GalleryOverlay;
    ImgeLoadScreen& _ImageLoadScreen;
    GalleryTextures& _GalleryTextures;
    std::vector<GalleryItemData> _GalleryDataCollection;
    bool _IsGalleryBuilt = false;

    std::vector<std::unique_ptr<GalleryListItem>> _Cells;
    // The download's events, held while the module waits for them; one pair at most.
    Subscription<float> _ProgressSubscription;
    Subscription<> _LoadedSubscription;
    Subscription<float> _ScrollSubscription;
    // Per cell: the request of the picture on its way, 0 for none.
    std::vector<std::uint64_t> _PictureRequests;
    std::pair<std::size_t, std::size_t> _Resident { 0, 0 };
    std::shared_ptr<bool> _Alive = std::make_shared<bool>(true);
};

}
