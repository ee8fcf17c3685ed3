#pragma once

#include "content/gallery_records.h"
#include "platform/core/event.h"
#include "platform/core/ui_tree.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace orvane {

class AnalyticsController;
class Button;
class ContentModel;
class Element;
class GalleryImageDetailItem;
class GalleryTextures;
class InfoOverlay;
class Panel;
class ScrollView;
class SwipePager;
struct Services;

// The gallery's full-screen view: one page per item in a swipe pager, an information sheet per
// item and a close button. The pages are built on the first showing and kept for the run.
class GalleryDetailOverlay {
public:
    // The scene references, in the order the overlay declares them.
    struct Parts {
        Element& OverlayElement;
        Panel& Canvas;
        Button& CloseButton;
        Button& InfoButton;
        Panel& MoreInfoCanvas;
        Panel& ButtonCanvas;
        InfoOverlay& MoreInfo;
        Button& CloseMoreInfoButton;
        ScrollView& MoreInfoScroller;
        SwipePager& ImageSwipe;
        Element& TargetContainer;
        // Builds one page; see GalleryImageDetailItem for the parts it must make.
        UiTree::Template GalleryDetailPrefab;
        Button& MoreInfoButton;
        AnalyticsController& Analytics;
        // Where the pages' pictures come from: the grid's at once, then each page's own.
        GalleryTextures& Textures;
    };

    // Pages this far from the current one hold a picture (a drag shows the neighbours).
    static constexpr int RESIDENT_NEIGHBOURS = 1;

    static constexpr double FADE_SECONDS = 0.5;

    GalleryDetailOverlay(Services& services, Parts parts);
    ~GalleryDetailOverlay();
    GalleryDetailOverlay(const GalleryDetailOverlay&) = delete;
    GalleryDetailOverlay& operator=(const GalleryDetailOverlay&) = delete;

    // Raised when the overlay has closed.
    Event<> OnHidden;

    void Init(ContentModel& contentModel);
    // Opens on page `index` of `galleryCollection`, once the fade-in has ended.
    void Show(const std::vector<GalleryItemData>& galleryCollection, std::int32_t index);
    void Hide();

    const std::vector<std::unique_ptr<GalleryImageDetailItem>>& Pages() const { return _GalleryImageItems; }
    bool SlidesInited() const { return _SlidesInited; }

private:
    void _OnHidden();
    void _OnScreenTransitionComplete(int index);
    void _OnScreenChanged();
    void _OnShowInfo();
    void _OnMoreInfoClick();
    void _OnInfoHidden();
    void _OnCloseInfoCanvas();
    void _BuildPages();
    GalleryImageDetailItem* _PageAt(int index) const;
    // Gives the pages near `center` their pictures and takes them from the rest.
    void _UpdateResidentPages(int center);
    void _GivePicture(int index);
    bool _IsResident(int index) const;
    const GalleryItemData* _ItemAt(int index) const;

    Services& _Services;
    Parts _Parts;
    bool _SlidesInited = false;
    ContentModel* _ContentModel = nullptr;
    std::vector<std::unique_ptr<GalleryImageDetailItem>> _GalleryImageItems;
    std::vector<GalleryItemData> _GalleryCollection;
    int _ResidentCenter = -1;
    // Pages a drag has shown besides the current one; hidden again when the pager rests.
    std::vector<int> _Previewed;
    std::shared_ptr<bool> _Alive = std::make_shared<bool>(true);
};

}
