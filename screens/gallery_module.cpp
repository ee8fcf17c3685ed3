#include "screens/gallery_module.h"

#include "analytics/analytics_controller.h"
#include "app/app_state_controller.h"
#include "content/connection_utility.h"
#include "content/content_controller.h"
#include "content/content_model.h"
#include "content/gallery_images.h"
#include "content/gallery_textures.h"
#include "platform/core/device.h"
#include "platform/core/log.h"
#include "platform/kinds/services.h"
#include "platform/core/texture.h"
#include "platform/core/ui.h"
#include "screens/about_screen.h"
#include "screens/gallery_detail_overlay.h"
#include "screens/gallery_list_item.h"
#include "screens/imge_load_screen.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace orvane {

GalleryModule::GalleryModule(Services& services, Panel& canvas, ScrollView* scroller, Element& galleryItemContainer,
    UiTree::Template galleryListItemPrefab, GridLayout& gridLayoutGroup, GalleryDetailOverlay& galleryOverlay,
    ImgeLoadScreen& imageLoadScreen, GalleryTextures& galleryTextures)
    : BaseAboutModule(services, canvas, scroller)
    , _GalleryItemContainer(galleryItemContainer)
    , _GalleryListItemPrefab(std::move(galleryListItemPrefab))
    , _GridLayoutGroup(gridLayoutGroup)
    , _GalleryOverlay(galleryOverlay)
    , _ImageLoadScreen(imageLoadScreen)
    , _GalleryTextures(galleryTextures)
{
}

GalleryModule::~GalleryModule() = default;

void GalleryModule::Init(AppStateController& appStateController)
{
    BaseAboutModule::Init(appStateController);
    const float side = _GalleryItemContainer.Rect().Size().x / COLUMNS - 1;
    _GridLayoutGroup.SetCellSize({ side, side });
    // The content's sizes follow the cells from the start (a snapshot made headless fetches them).
    _AppStateController->ContentController()->GalleryImages().FitCells(side, _Services.device.Screen());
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
    // The screen may have changed since Init (a window is sized after the scene is built).
    auto& images = content.GalleryImages();
    images.FitCells(_GridLayoutGroup.CellSize().x, _Services.device.Screen());
    images.SetNetwork(isConnected ? GalleryImages::Network::Reachable : GalleryImages::Network::Unreachable);
    images.SetGridPicturesKeptAtOnce(_CellsOfFirstScreens());
    if (!isConnected) {
        // A user who has every picture on the device sees them offline too. The cache is asked off
        // the main thread; the answer comes in a later frame.
        std::weak_ptr<bool> alive = _Alive;
        images.AskGridOnDevice([this, alive](bool onDevice) {
            if (!alive.lock())
                return;
            if (!onDevice) {
                _AppStateController->ShowNoInternet();
                return;
            }
            // Nothing to fetch: the grid comes at once, without the progress screen, and each cell
            // reads its picture from the disk cache when it is on screen or near it.
            DebugLog::Info("Offline: the gallery opens from the images on the device");
            _OnGalleryImagesLoaded();
        });
        return;
    }
    _StartDownload();
}

void GalleryModule::_StartDownload()
{
    auto& content = *_AppStateController->ContentController();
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
            // A screen reader names each cell after its picture.
            if (!galleryCollection[i].Title.empty())
                button->GetButton()->SetAccessibleName(galleryCollection[i].Title);
            // The pictures follow from the memory cache, for the cells on screen and near it.
            auto cell = std::make_unique<GalleryListItem>(*button->GetButton(), *image->GetImage(), *image->GetFitter());
            cell->Init(static_cast<std::int32_t>(i), nullptr, [this](std::int32_t index) { _OnItemClick(index); });
            _Cells.push_back(std::move(cell));
        }
        _PictureRequests.assign(_Cells.size(), 0);
        _GridLayoutGroup.Arrange();
        _IsGalleryBuilt = true;
        if (_Scroller)
            _ScrollSubscription = Subscription<float>(_Scroller->OnScrolled, [this](float) { _UpdateResidentCells(); });
        _UpdateResidentCells();
        // Pictures the download kept for cells that are not near the screen go back to the disk.
        for (std::size_t i = 0; i < _Cells.size() && i < galleryCollection.size(); ++i)
            if (i < _Resident.first || i >= _Resident.second)
                if (auto kept = _GalleryTextures.Find(galleryCollection[i].AssetID, GalleryTextures::Place::Grid))
                    _GalleryTextures.Release(galleryCollection[i].AssetID, GalleryTextures::Place::Grid, kept);
    } else {
        _UpdateResidentCells();
    }
    // A download that ends after the user moved on builds the grid for later but shows nothing.
    if (_IsCurrentModule())
        BaseAboutModule::Show();
}

std::size_t GalleryModule::_CellsOfFirstScreens() const
{
    if (!_Scroller)
        return SIZE_MAX;
    const float rowHeight = _GridLayoutGroup.CellSize().y + _GridLayoutGroup.Spacing().y;
    if (!(rowHeight > 0))
        return SIZE_MAX;
    // The rows the view shows at the top and those within the resident margin below it, and one
    // more for a row cut in half.
    const float height = _Scroller->Owner().Rect().WorldRect().height * (1 + RESIDENT_VIEWPORTS);
    return (static_cast<std::size_t>(std::ceil(height / rowHeight)) + 1) * COLUMNS;
}

std::pair<std::size_t, std::size_t> GalleryModule::_ResidentRange() const
{
    const std::size_t count = std::min(_Cells.size(), _GalleryDataCollection.size());
    if (!_Scroller)
        return { 0, count };
    const Rect view = _Scroller->Owner().Rect().WorldRect();
    const float margin = view.height * RESIDENT_VIEWPORTS;
    auto place = [this](std::size_t index) { return _Cells[index]->ImageContainer().Owner().Rect().WorldRect(); };
    std::size_t first = 0;
    std::size_t last = count;
    // The first cell whose bottom reaches the top of the range, the first whose top passes its bottom.
    for (std::size_t low = 0, high = count; low < high;) {
        const std::size_t middle = (low + high) / 2;
        const Rect rect = place(middle);
        if (rect.y + rect.height < view.y - margin)
            low = first = middle + 1;
        else
            high = middle;
    }
    for (std::size_t low = first, high = count; low < high;) {
        const std::size_t middle = (low + high) / 2;
        if (place(middle).y <= view.y + view.height + margin)
            low = middle + 1;
        else
            high = last = middle;
    }
    return { first, std::max(first, last) };
}

void GalleryModule::_UpdateResidentCells()
{
    const auto previous = _Resident;
    _Resident = _ResidentRange();
    // Far away now: the cell lets its picture go (the memory cache decides whether it stays) or no
    // longer waits for it.
    for (std::size_t i = previous.first; i < previous.second && i < _Cells.size(); ++i)
        if (i < _Resident.first || i >= _Resident.second)
            _TakePicture(i);
    for (std::size_t i = _Resident.first; i < _Resident.second; ++i)
        _GivePicture(i);
}

void GalleryModule::_TakePicture(std::size_t index)
{
    if (_Cells[index]->HasTexture()) {
        // A later manifest may hold fewer items than the grid has cells.
        if (index < _GalleryDataCollection.size())
            _GalleryTextures.Release(_GalleryDataCollection[index].AssetID, GalleryTextures::Place::Grid, _Cells[index]->ImageContainer().TextureRef());
        _Cells[index]->ShowTexture(nullptr);
    }
    if (_PictureRequests[index] != 0)
        _GalleryTextures.Cancel(std::exchange(_PictureRequests[index], 0));
}

void GalleryModule::_GivePicture(std::size_t index)
{
    GalleryListItem& cell = *_Cells[index];
    if (cell.HasTexture() || _PictureRequests[index] != 0)
        return;
    const std::string& assetId = _GalleryDataCollection[index].AssetID;
    if (auto texture = _GalleryTextures.Find(assetId, GalleryTextures::Place::Grid)) {
        cell.ShowTexture(std::move(texture));
        return;
    }
    std::weak_ptr<bool> alive = _Alive;
    const auto ticket = _GalleryTextures.Request(assetId, GalleryTextures::Place::Grid, [this, alive, index](std::shared_ptr<const Texture> texture) {
        if (!alive.lock() || index >= _Cells.size())
            return;
        _PictureRequests[index] = 0;
        _Cells[index]->ShowTexture(std::move(texture));
    });
    // Zero when it was delivered at once, inside the call.
    if (!cell.HasTexture())
        _PictureRequests[index] = ticket;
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
