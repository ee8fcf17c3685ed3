#include "screens/gallery_detail_overlay.h"

#include "analytics/analytics_controller.h"
#include "content/content_model.h"
#include "platform/log.h"
#include "platform/pager.h"
#include "platform/services.h"
#include "platform/texture.h"
#include "platform/tween.h"
#include "platform/ui.h"
#include "screens/gallery_image_detail_item.h"
#include "screens/info_overlay.h"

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
    _Services.tweener.Fade(_Parts.Canvas, 1, FADE_SECONDS).OnComplete([this, index] { _Parts.ImageSwipe.GoToPage(index); });
}

void GalleryDetailOverlay::_BuildPages()
{
    auto& ui = _Services.ui;
    const auto& textures = _ContentModel->TextureLookup();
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
            _GalleryImageItems.push_back(nullptr);
            _Parts.ImageSwipe.AddPage(page.Rect());
            _Parts.ImageSwipe.RefreshLayout();
            continue;
        }
        auto found = textures.find(_GalleryCollection[i].AssetID);
        auto item = std::make_unique<GalleryImageDetailItem>(_Services, *image->GetImage(), *title->GetText(),
            *image->GetFitter(), *title->GetPanel(), *image->GetPanel());
        item->Init(_GalleryCollection[i], found != textures.end() ? found->second : nullptr);
        _Parts.ImageSwipe.AddPage(page.Rect());
        _GalleryImageItems.push_back(std::move(item));
        _Parts.ImageSwipe.RefreshLayout();
    }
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
    for (auto& page : _GalleryImageItems)
        if (page)
            page->Hide();
    OnHidden.Raise();
}

GalleryImageDetailItem* GalleryDetailOverlay::_PageAt(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= _GalleryImageItems.size())
        return nullptr;
    return _GalleryImageItems[static_cast<std::size_t>(index)].get();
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
    if (auto* page = _PageAt(index))
        page->Show();
    if (const auto* item = _ItemAt(current))
        _Parts.Analytics.LogScreen("Gallery Image: " + item->Title, ScreenClassName(ScreenClass::Gallery));
    DebugLog::Info("On screen transition complete");
}

void GalleryDetailOverlay::_OnScreenChanged()
{
    if (auto* page = _PageAt(_Parts.ImageSwipe.CurrentPage()))
        page->Hide();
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
    _Services.tweener.Fade(_Parts.ButtonCanvas, 0, BUTTONS_FADE_SECONDS);
}

void GalleryDetailOverlay::_OnMoreInfoClick() { _OnShowInfo(); }

void GalleryDetailOverlay::_OnInfoHidden() { _Services.tweener.Fade(_Parts.ButtonCanvas, 1, BUTTONS_FADE_SECONDS); }

void GalleryDetailOverlay::_OnCloseInfoCanvas()
{
    _Services.tweener.Fade(_Parts.MoreInfoCanvas, 0, MORE_INFO_FADE_SECONDS).OnComplete([this] {
        _Parts.MoreInfoScroller.SetVerticalNormalizedPosition(1);
        _Parts.MoreInfoCanvas.Owner().SetActive(false);
    });
}

}
