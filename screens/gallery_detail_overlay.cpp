/*
 * Runs the full-screen gallery from opening to closing. Show copies the collection, builds the
 * pages the first time, requests pictures around the chosen page and fades in before moving the
 * pager. After that the pager drives it: the start of a drag hides the current page and previews
 * its neighbours, and a completed transition moves the window of pages holding pictures, shows the
 * new page and logs it. Pages, items and pager share one index. Init must come before Show, since
 * it makes the button and pager subscriptions.
 */
#include "screens/gallery_detail_overlay.h"

#include "analytics/analytics_controller.h"
#include "content/content_model.h"
#include "content/gallery_textures.h"
#include "platform/core/log.h"
#include "platform/core/pager.h"
#include "platform/kinds/services.h"
#include "platform/core/texture.h"
#include "platform/core/tween.h"
#include "platform/core/ui.h"
#include "screens/gallery_image_detail_item.h"
#include "screens/info_overlay.h"

#include <cstdlib>
#include <utility>

namespace orvane {

namespace {
constexpr double BUTTONS_FADE_SECONDS = 0.4;
constexpr double MORE_INFO_FADE_SECONDS = 0.6;
}

GalleryDetailOverlay::GalleryDetailOverlay(Services& services, Parts parts)
    : _Services(services)
    , _Parts(std::move(parts))
{
}

// Defined here because the header only forward-declares GalleryImageDetailItem, and destroying the
// unique_ptrs needs the complete type.
GalleryDetailOverlay::~GalleryDetailOverlay() = default;

void GalleryDetailOverlay::Init(ContentModel& contentModel)
{
    _ContentModel = &contentModel;
    _Parts.Canvas.SetAlpha(0);
    _Parts.Canvas.SetBlocksInput(false);
    _Parts.Canvas.SetInteractive(false);
    _Parts.OverlayElement.SetActive(false);
    _Parts.CloseButton.OnClick.Subscribe([this] { Hide(); });
    _Parts.InfoButton.OnClick.Subscribe([this] { _OnShowInfo(); });
    _Parts.CloseMoreInfoButton.OnClick.Subscribe([this] { _OnCloseInfoCanvas(); });
    _Parts.ImageSwipe.OnTransitionComplete.Subscribe([this](int index) { _OnScreenTransitionComplete(index); });
    _Parts.ImageSwipe.OnDragBegin.Subscribe([this] { _OnScreenChanged(); });
    _Parts.MoreInfoButton.OnClick.Subscribe([this] { _OnMoreInfoClick(); });
    _Parts.MoreInfo.Init();
    _Parts.MoreInfo.OnInfoHidden.Subscribe([this] { _OnInfoHidden(); });
}

void GalleryDetailOverlay::Show(const std::vector<GalleryItemData>& galleryCollection, std::int32_t index)
{
    _Parts.OverlayElement.SetActive(true);
    _Parts.Canvas.SetBlocksInput(true);
    _Parts.Canvas.SetInteractive(true);
    _GalleryCollection = galleryCollection;
    if (!_SlidesInited)
        _BuildPages();
    // The pictures load while the overlay fades in.
    _UpdateResidentPages(index);
    // The index is captured by value because the pager moves only when the fade has ended, long
    // after this call has returned.
    _Services.tweener.Fade(_Parts.Canvas, 1, FADE_SECONDS).OnComplete([this, index] { _Parts.ImageSwipe.GoToPage(index); });
}

void GalleryDetailOverlay::_BuildPages()
{
    auto& ui = _Services.ui;
    _GalleryImageItems.reserve(_GalleryCollection.size());
    for (std::size_t i = 0; i < _GalleryCollection.size(); ++i) {
        const std::string path = _Parts.TargetContainer.Path() + "/Page[" + std::to_string(i) + "]";
        auto& page = ui.Instantiate(_Parts.GalleryDetailPrefab, _Parts.TargetContainer, path);
        auto* image = ui.Find(path + "/_Image");
        auto* title = ui.Find(path + "/_Title");
        if (!image || !image->GetImage() || !image->GetFitter() || !image->GetPanel() || !title || !title->GetText()
            || !title->GetPanel()) {
            // Page numbers must stay the item numbers, so a broken page is a gap, not a shift.
            DebugLog::Error("Gallery page template lacks its image or title parts: " + path);
            // The null entry and the bare pager page are added together, so both lists stay the
            // same length. _PageAt returns null for this index, which its callers must test.
            _GalleryImageItems.push_back(nullptr);
            _Parts.ImageSwipe.AddPage(page.Rect());
            continue;
        }
        auto item = std::make_unique<GalleryImageDetailItem>(_Services, *image->GetImage(), *title->GetText(),
            *image->GetFitter(), *title->GetPanel(), *image->GetPanel());
        // Pictures are given to the pages near the current one only (_UpdateResidentPages).
        item->Init(_GalleryCollection[i], nullptr);
        _Parts.ImageSwipe.AddPage(page.Rect());
        _GalleryImageItems.push_back(std::move(item));
    }
    // The layout is refreshed once, after the last page has been added.
    _Parts.ImageSwipe.RefreshLayout();
    _SlidesInited = true;
}

void GalleryDetailOverlay::Hide()
{
    _Services.tweener.Fade(_Parts.Canvas, 0, FADE_SECONDS).OnComplete([this] { _OnHidden(); });
}

void GalleryDetailOverlay::_OnHidden()
{
    _Parts.OverlayElement.SetActive(false);
    _Parts.Canvas.SetBlocksInput(false);
    _Parts.Canvas.SetInteractive(false);
    _Parts.MoreInfoScroller.SetVerticalNormalizedPosition(1);
    // The loop below hides all existing pages, previewed ones included, so the list must not carry
    // over to the next showing.
    _Previewed.clear();
    for (auto& page : _GalleryImageItems)
        if (page)
            page->Hide();
    // Raised last, so a listener finds the overlay fully closed, and one that calls Show again
    // does not have its work undone by the steps above.
    OnHidden.Raise();
}

// Returns null outside the range as well as for a page that could not be built. Callers may ask
// past the ends: a drag on page 0 asks for page -1.
GalleryImageDetailItem* GalleryDetailOverlay::_PageAt(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= _GalleryImageItems.size())
        return nullptr;
    return _GalleryImageItems[static_cast<std::size_t>(index)].get();
}

bool GalleryDetailOverlay::_IsResident(int index) const
{
    // With one neighbour and centre 3, pages 2, 3 and 4 are resident. The initial centre of -1
    // makes no page resident.
    return _ResidentCenter >= 0 && std::abs(index - _ResidentCenter) <= RESIDENT_NEIGHBOURS;
}

void GalleryDetailOverlay::_UpdateResidentPages(int center)
{
    // Set before any picture is requested, because the callbacks in _GivePicture check residency
    // against it.
    _ResidentCenter = center;
    for (int index = 0; index < int(_GalleryImageItems.size()); ++index) {
        if (_IsResident(index))
            _GivePicture(index);
        else if (auto* page = _PageAt(index); page && page->GalleryImageTexture())
            page->SetTexture(nullptr);
    }
}

void GalleryDetailOverlay::_GivePicture(int index)
{
    auto* page = _PageAt(index);
    const auto* item = _ItemAt(index);
    if (!page || !item)
        return;
    auto& textures = _Parts.Textures;
    using Place = GalleryTextures::Place;
    // A detail picture that is already available is used directly, with no requests made.
    if (auto own = textures.Find(item->AssetID, Place::Detail)) {
        page->SetTexture(std::move(own));
        return;
    }
    // The callbacks capture this, and a request can finish after the overlay is destroyed. The
    // lock then fails and the overlay is not touched.
    std::weak_ptr<bool> alive = _Alive;
    const std::string assetId = item->AssetID;
    // The grid's picture stands in, unless the page already holds one, until its own arrives.
    if (!page->GalleryImageTexture()) {
        // Conditions are checked again on arrival: the pager may have moved on, or the detail
        // picture may have come first and must not be replaced by the grid's.
        textures.Request(assetId, Place::Grid, [this, alive, index, assetId](std::shared_ptr<const Texture> texture) {
            auto* page = alive.lock() ? _PageAt(index) : nullptr;
            if (page && _IsResident(index) && !page->GalleryImageTexture())
                page->SetTexture(std::move(texture));
        });
    }
    // A null texture is dropped. A placeholder is accepted only while the page is empty, whereas a
    // real picture replaces whatever the page holds.
    textures.Request(assetId, Place::Detail, [this, alive, index](std::shared_ptr<const Texture> texture) {
        auto* page = alive.lock() ? _PageAt(index) : nullptr;
        // A page whose own picture failed keeps the grid's.
        if (page && _IsResident(index) && texture && !(texture->IsPlaceholder() && page->GalleryImageTexture()))
            page->SetTexture(std::move(texture));
    });
}

const GalleryItemData* GalleryDetailOverlay::_ItemAt(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= _GalleryCollection.size())
        return nullptr;
    return &_GalleryCollection[static_cast<std::size_t>(index)];
}

void GalleryDetailOverlay::_OnScreenTransitionComplete(int index)
{
    const int current = _Parts.ImageSwipe.CurrentPage();
    DebugLog::Info("Transition complete: " + std::to_string(current));
    _UpdateResidentPages(index);
    // The exchange empties the list before the loop. After a drag from page 4 previewed 3 and 5,
    // resting on 5 hides 3 and leaves 5 to be shown below; falling back to 4 hides both.
    for (int previewed : std::exchange(_Previewed, {}))
        if (auto* page = _PageAt(previewed); page && previewed != index)
            page->Hide();
    if (auto* page = _PageAt(index))
        page->Show();
    if (const auto* item = _ItemAt(current))
        _Parts.Analytics.LogScreen("Gallery Image: " + item->Title, ScreenClassName(ScreenClass::Gallery));
    DebugLog::Info("On screen transition complete");
}

void GalleryDetailOverlay::_OnScreenChanged()
{
    const int current = _Parts.ImageSwipe.CurrentPage();
    if (auto* page = _PageAt(current))
        page->Hide();
    // The neighbours slide in with their pictures showing; only the page the pager rests on is
    // reported, when it rests.
    for (int neighbour : { current - 1, current + 1 }) {
        if (auto* page = _PageAt(neighbour)) {
            page->Preview();
            // A new drag may begin before the pager rests, so entries add up and a page can be
            // listed twice.
            _Previewed.push_back(neighbour);
        }
    }
    DebugLog::Info("On screen changed");
}

void GalleryDetailOverlay::_OnShowInfo()
{
    const auto* item = _ItemAt(_Parts.ImageSwipe.CurrentPage());
    if (!item) {
        DebugLog::Warning("The information button found no item on the current page");
        return;
    }
    // A copy: the sheet and the reports must not hold into a collection a later Show replaces.
    const GalleryItemData shown = *item;
    _Parts.MoreInfo.Show(shown.Title, shown.Description);
    _Parts.Analytics.LogScreen("Gallery Info: " + shown.Title, ScreenClassName(ScreenClass::Gallery));
    _Parts.Analytics.LogEvent(AnalyticsController::CLICK_EVENT, AnalyticsProperty::GALLERY_INFO_REQUEST, shown.Title);
    // The buttons stay faded out until the sheet reports itself hidden and _OnInfoHidden brings
    // them back.
    _Services.tweener.Fade(_Parts.ButtonCanvas, 0, BUTTONS_FADE_SECONDS);
}

void GalleryDetailOverlay::_OnMoreInfoClick() { _OnShowInfo(); }

void GalleryDetailOverlay::_OnInfoHidden() { _Services.tweener.Fade(_Parts.ButtonCanvas, 1, BUTTONS_FADE_SECONDS); }

void GalleryDetailOverlay::_OnCloseInfoCanvas()
{
    // Scrolling to the top and deactivating wait for the end of the fade, so the text does not
    // jump or vanish while it is still visible.
    _Services.tweener.Fade(_Parts.MoreInfoCanvas, 0, MORE_INFO_FADE_SECONDS).OnComplete([this] {
        _Parts.MoreInfoScroller.SetVerticalNormalizedPosition(1);
        _Parts.MoreInfoCanvas.Owner().SetActive(false);
    });
}

}
