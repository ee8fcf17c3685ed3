/*
 * Loads the gallery's pictures and keeps them in the model's texture lookup, under keys made from
 * the asset and the place that shows it. LoadGrid files the first cells' pictures itself, whereas
 * Load only delivers a texture and leaves filing and dropping it to Keep and Release. Loader
 * callbacks hold a weak pointer to _Alive and do nothing once it has expired.
 */
#include "content/gallery_images.h"

#include "content/content_model.h"
#include "content/gallery_image_addresses.h"
#include "platform/core/texture.h"
#include "platform/kinds/image_loader.h"

#include <algorithm>

namespace orvane {

GalleryImages::GalleryImages(ContentModel& model)
    : _Model(model)
{
}

GalleryImages::~GalleryImages() = default;

// Takes effect for loads started afterwards; a running batch has its own copy of the sizes. Detail
// keys change with the size too.
void GalleryImages::FitCells(float cellSide, ScreenPixels screen) { _Sizes = GalleryImageSizes::For(cellSide, screen); }

// Precondition: the addresses follow the model's asset order, as GridAddresses gives them, because
// the batch's position n is filed under the nth asset. False means there is no loader, and then
// neither callback runs.
bool GalleryImages::LoadGrid(std::vector<std::string> addresses, Network network, std::function<void(float)> onProgress, std::function<void()> onComplete)
{
    if (!_Loader)
        return false;
    ImageBatchSettings settings = GalleryImageSizes::BatchSettings(_Sizes.grid, _Sizes.gridFetch, _BaseUrl);
    settings.timeout = _Timeout;
    // Remembered because Load takes no network argument and decides by this value whether to stay
    // offline.
    _Network = network;
    settings.offline = network == Network::Unreachable || _StoredOnly;
    settings.hold = ImageBatchSettings::Hold::CallerOnly;
    // Copied so that both callbacks apply the same limit, even if the member changes while the
    // batch runs.
    const std::size_t keptAtOnce = _GridKeptAtOnce;
    // The identifiers of the batch's positions, taken now, so that the batch files its pictures
    // under the assets it asked for even when a later manifest has replaced them.
    auto assetIds = std::make_shared<std::vector<std::string>>();
    assetIds->reserve(_Model.AssetData().size());
    for (const auto& asset : _Model.AssetData())
        assetIds->push_back(asset.Id);
    std::weak_ptr<bool> alive = _Alive;
    // The position is signed, so a negative one is ruled out before the cast. With 200 assets and
    // a limit of 60, positions 0 to 59 are filed and the rest only report progress.
    _Loader->LoadBatch(
        std::move(addresses), std::move(settings),
        [this, alive, assetIds, keptAtOnce, onProgress = std::move(onProgress)](const ImageLoadResult& result) {
            if (!alive.lock())
                return;
            // A picture further down is on disk now; its cell loads it when it is shown.
            if (result.position >= 0 && std::size_t(result.position) < std::min(assetIds->size(), keptAtOnce))
                _Model.TextureLookup().Insert((*assetIds)[std::size_t(result.position)], result.texture ? result.texture : Texture::Placeholder());
            if (onProgress)
                onProgress(result.progress);
        },
        [this, alive, assetIds, keptAtOnce, onComplete = std::move(onComplete)](std::vector<std::shared_ptr<const Texture>> textures) {
            if (!alive.lock())
                return;
            // Each picture was filed as it arrived; what the budget has let go since is null here and
            // comes back from the disk cache when its cell is shown. Failed images hold the placeholder.
            auto& lookup = _Model.TextureLookup();
            // Null entries are skipped, so they cannot replace what the lookup holds for that
            // asset.
            for (std::size_t position = 0; position < textures.size() && position < std::min(assetIds->size(), keptAtOnce); ++position)
                if (textures[position])
                    lookup.Insert((*assetIds)[position], std::move(textures[position]));
            // Gives up the batch's own references before onComplete runs, so they no longer keep
            // pictures alive that the lookup has dropped.
            textures.clear();
            if (onComplete)
                onComplete();
        });
    return true;
}

std::vector<std::string> GalleryImages::GridAddresses() const
{
    // Built from the fetch size, not the decoded one, since the disk cache is keyed by the address
    // asked for.
    return GalleryImageSizes::Addresses(GalleryImageAddresses::Of(_Model.AssetData()), _Sizes.gridFetch, _BaseUrl);
}

std::vector<std::string> GalleryImages::GridCacheFiles() const
{
    std::vector<std::string> files;
    if (!_Loader)
        return files;
    for (const auto& address : GridAddresses())
        for (auto& file : _Loader->CacheFilesOf(address))
            files.push_back(std::move(file));
    return files;
}

void GalleryImages::AskGridOnDevice(std::function<void(bool)> answer)
{
    // Without a loader the answer is false and comes before this method returns, so callers must
    // be ready for it at once.
    if (!_Loader) {
        answer(false);
        return;
    }
    std::weak_ptr<bool> alive = _Alive;
    _Loader->AskHoldsAll(GridAddresses(), [alive, answer = std::move(answer)](bool holds) {
        if (alive.lock())
            answer(holds);
    });
}

std::string GalleryImages::KeyFor(const std::string& assetId, Place place) const
{
    if (place == Place::Grid)
        return assetId;
    // Asset "a1" has the key "a1" in the grid and "a1@" plus the size's text on a detail page, so
    // both pictures can be held side by side.
    return assetId + "@" + _Sizes.detail.Text();
}

std::shared_ptr<const Texture> GalleryImages::Find(const std::string& assetId, Place place)
{
    return _Model.TextureLookup().Find(KeyFor(assetId, place));
}

std::string GalleryImages::_AddressOf(const std::string& assetId)
{
    const auto& assets = _Model.AssetData();
    if (_Addresses.size() != assets.size()) {
        _Addresses.clear();
        for (const auto& asset : assets)
            _Addresses.emplace(asset.Id, GalleryImageAddresses::Of(asset));
    }
    // An unknown asset gives an empty address, which Load turns into false.
    auto found = _Addresses.find(assetId);
    return found == _Addresses.end() ? std::string() : found->second;
}

// After false, onLoaded is never called. After true it gets a texture that is not null, the
// placeholder if the load failed, unless this object is gone by then.
bool GalleryImages::Load(const std::string& assetId, Place place, Delivery onLoaded)
{
    const std::string address = _AddressOf(assetId);
    if (address.empty() || !_Loader)
        return false;
    ImageBatchSettings settings = place == Place::Grid ? GalleryImageSizes::BatchSettings(_Sizes.grid, _Sizes.gridFetch, _BaseUrl)
                                                       : GalleryImageSizes::BatchSettings(_Sizes.detail, _Sizes.detailFetch, _BaseUrl);
    settings.timeout = _Timeout;
    settings.offline = _StoredOnly || _Network == Network::Unreachable;
    std::weak_ptr<bool> alive = _Alive;
    _Loader->LoadBatch({ address }, std::move(settings), {},
        [alive, onLoaded = std::move(onLoaded)](std::vector<std::shared_ptr<const Texture>> textures) {
            if (alive.lock())
                onLoaded(!textures.empty() && textures.front() ? textures.front() : Texture::Placeholder());
        });
    return true;
}

void GalleryImages::Release(const std::string& assetId, Place place, const std::shared_ptr<const Texture>& texture)
{
    auto& lookup = _Model.TextureLookup();
    // Erases only if the key still holds the very texture being released; a newer one filed under
    // it stays.
    const std::string key = KeyFor(assetId, place);
    // A placeholder costs no memory and keeps a failed picture from being asked again on each showing.
    if (texture && !texture->IsPlaceholder() && lookup.Peek(key) == texture)
        lookup.Erase(key);
}

void GalleryImages::Keep(const std::string& assetId, Place place, std::shared_ptr<const Texture> texture)
{
    // A failed detail picture leaves no entry, so a later Find misses and it can be asked for
    // again. For a detail page the texture must not be null, as it is dereferenced here.
    if (place == Place::Grid || !texture->IsPlaceholder())
        _Model.TextureLookup().Insert(KeyFor(assetId, place), std::move(texture));
}

}
