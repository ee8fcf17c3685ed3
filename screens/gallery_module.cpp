#include "screens/gallery_module.h"

#include "analytics/analytics_controller.h"
#include "app/app_state_controller.h"
#include "content/connection_utility.h"
#include "content/content_controller.h"
#include "content/content_model.h"
#include "platform/log.h"
#include "platform/services.h"
#include "platform/texture.h"
#include "platform/ui.h"
#include "screens/about_screen.h"
#include "screens/gallery_detail_overlay.h"
#include "screens/gallery_list_item.h"
#include "screens/imge_load_screen.h"

namespace orvane {

GalleryModule::GalleryModule(Services& services, Panel& canvas, ScrollView* scroller, Element& galleryItemContainer,
    UiTree::Template galleryListItemPrefab, GridLayout& gridLayoutGroup, GalleryDetailOverlay& galleryOverlay,
    ImgeLoadScreen& imageLoadScreen)
    : BaseAboutModule(services, canvas, scroller)
    , _GalleryItemContainer(galleryItemContainer)
    , _GalleryListItemPrefab(std::move(galleryListItemPrefab))
    , _GridLayoutGroup(gridLayoutGroup)
    , _GalleryOverlay(galleryOverlay)
    , _ImageLoadScreen(imageLoadScreen)
{
}

GalleryModule::~GalleryModule() = default;

void GalleryModule::Init(AppStateController& appStateController)
{
    BaseAboutModule::Init(appStateController);
    const float side = _GalleryItemContainer.Rect().Size().x / COLUMNS - 1;
    _GridLayoutGroup.SetCellSize({ side, side });
    _ImageLoadScreen.Init();
    _GalleryOverlay.Init(_AppStateController->ContentController()->ContentModel());
    _GalleryOverlay.OnHidden.Subscribe([this] { _OnOverlayHidden(); });
}

void GalleryModule::Show()
{
    if (_IsGalleryBuilt) {
        _OnGalleryImagesLoaded();
    } else {
        _AppStateController->ConnectionUtility()->OnConnectionCheck.Subscribe([this](bool isConnected) { _OnConnectionCheck(isConnected); });
        _AppStateController->ConnectionUtility()->PingConnection();
    }
    _AppStateController->AnalyticsController()->LogScreen("Gallery Screen", ScreenClassName(ScreenClass::About));
}

void GalleryModule::_OnConnectionCheck(bool isConnected)
{
    _AppStateController->ConnectionUtility()->OnConnectionCheck.RemoveAll();
    auto& content = *_AppStateController->ContentController();
    if (!isConnected) {
        // A user who has every picture on the device sees them offline too.
        if (!content.GalleryImagesOnDevice()) {
            _AppStateController->ShowNoInternet();
            return;
        }
        DebugLog::Info("Offline: the gallery opens from the images on the device");
    }
    // Nothing to download: the loader is never started and no completion would come, so the grid
    // (empty, or of placeholders) is built at once and the progress screen stays away.
    if (content.ContentModel().AssetData().empty()) {
        content.LoadImages();
        _OnGalleryImagesLoaded();
        return;
    }
    _ImageLoadScreen.Show();
    // A second showing while a download runs replaces the subscriptions rather than doubling them.
    _ProgressSubscription = Subscription<float>(content.OnLoadProgress, [this](float progress) { _ImageLoadScreen.UpdateProgress(progress); });
    _LoadedSubscription = Subscription<>(content.OnGalleryImagesLoaded, [this] { _OnGalleryImagesLoaded(); });
    content.LoadImages();
}

void GalleryModule::_StopListeningToDownload()
{
    _ProgressSubscription.Reset();
    _LoadedSubscription.Reset();
}

void GalleryModule::_OnGalleryImagesLoaded()
{
    _StopListeningToDownload();
    _GalleryDataCollection = _AppStateController->ContentController()->ContentModel().GalleryItems();
    _BuildGallery(_GalleryDataCollection);
    _ImageLoadScreen.Hide();
}

void GalleryModule::_BuildGallery(const std::vector<GalleryItemData>& galleryCollection)
{
    if (!_IsGalleryBuilt) {
        const auto& textures = _AppStateController->ContentController()->ContentModel().TextureLookup();
        auto& ui = _Services.ui;
        for (std::size_t i = 0; i < galleryCollection.size(); ++i) {
            const std::string path = _GalleryItemContainer.Path() + "/Cell[" + std::to_string(i) + "]";
            ui.Instantiate(_GalleryListItemPrefab, _GalleryItemContainer, path);
            auto* button = ui.Find(path + "/_Button");
            auto* image = ui.Find(path + "/_ImageContainer");
            if (!button || !button->GetButton() || !image || !image->GetImage() || !image->GetFitter()) {
                DebugLog::Error("Gallery cell template lacks its button, image or aspect fitter: " + path);
                continue;
            }
            auto texture = textures.find(galleryCollection[i].AssetID);
            std::shared_ptr<const Texture> shown = texture != textures.end() ? texture->second : nullptr;
            if (!shown)
                DebugLog::Warning("No image for gallery item " + galleryCollection[i].Id + "; showing the placeholder");
            // A screen reader names each cell after its picture.
            if (!galleryCollection[i].Title.empty())
                button->GetButton()->SetAccessibleName(galleryCollection[i].Title);
            auto cell = std::make_unique<GalleryListItem>(*button->GetButton(), *image->GetImage(), *image->GetFitter());
            cell->Init(static_cast<std::int32_t>(i), std::move(shown), [this](std::int32_t index) { _OnItemClick(index); });
            _Cells.push_back(std::move(cell));
        }
        _GridLayoutGroup.Arrange();
        _IsGalleryBuilt = true;
    }
    // A download that ends after the user moved on builds the grid for later but shows nothing.
    if (_IsCurrentModule())
        BaseAboutModule::Show();
}

bool GalleryModule::_IsCurrentModule() const
{
    return !_AboutScreen || (_AboutScreen->CurrentModule() == this && _AboutScreen->PendingModule() == nullptr);
}

void GalleryModule::_OnItemClick(std::int32_t index)
{
    const auto& items = _AppStateController->ContentController()->ContentModel().GalleryItems();
    if (index < 0 || static_cast<std::size_t>(index) >= items.size()) {
        DebugLog::Warning("Gallery cell " + std::to_string(index) + " has no item any more");
        return;
    }
    _AppStateController->BackButton->Owner().SetActive(false);
    _AppStateController->AnalyticsController()->LogEvent(
        AnalyticsController::CLICK_EVENT, AnalyticsProperty::GALLERY_IMAGE_REQUEST, items[static_cast<std::size_t>(index)].Title);
    _GalleryOverlay.Show(_GalleryDataCollection, index);
}

void GalleryModule::_OnOverlayHidden() { _AppStateController->BackButton->Owner().SetActive(true); }

void GalleryModule::_OnHidden() { BaseAboutModule::_OnHidden(); }

}
