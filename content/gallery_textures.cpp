#include "content/gallery_textures.h"

#include "content/content_controller.h"
#include "content/content_model.h"
#include "platform/image_loader.h"
#include "platform/texture.h"

namespace orvane {

GalleryTextures::GalleryTextures(ContentController& content)
    : _Content(content)
{
}

GalleryTextures::~GalleryTextures() = default;

std::string GalleryTextures::KeyFor(const std::string& assetId, Place place) const
{
    if (place == Place::Grid)
        return assetId;
    return assetId + "@" + _Content.ImageSizes.detail.Text();
}

std::shared_ptr<const Texture> GalleryTextures::Find(const std::string& assetId, Place place)
{
    return _Content.ContentModel().TextureLookup().Find(KeyFor(assetId, place));
}

std::string GalleryTextures::_AddressOf(const std::string& assetId)
{
    const auto& assets = _Content.ContentModel().AssetData();
    if (_Addresses.size() != assets.size()) {
        _Addresses.clear();
        for (const auto& asset : assets)
            _Addresses.emplace(asset.Id, "https:" + asset.FileName);
    }
    auto found = _Addresses.find(assetId);
    return found == _Addresses.end() ? std::string() : found->second;
}

void GalleryTextures::Request(const std::string& assetId, Place place, Delivery onDelivered)
{
    const std::string key = KeyFor(assetId, place);
    if (auto texture = _Content.ContentModel().TextureLookup().Find(key)) {
        onDelivered(std::move(texture));
        return;
    }
    const std::string address = _AddressOf(assetId);
    if (address.empty() || !_Content._ImageLoader) {
        onDelivered(Texture::Placeholder());
        return;
    }
    auto& waiting = _Waiting[key];
    waiting.push_back(std::move(onDelivered));
    if (waiting.size() > 1)
        return;
    ++_LoadsStarted;
    const auto& size = place == Place::Grid ? _Content.ImageSizes.grid : _Content.ImageSizes.detail;
    ImageBatchSettings settings = GalleryImageSizes::BatchSettings(size, _Content.BaseURL());
    settings.timeout = _Content.RequestTimeout;
    std::weak_ptr<bool> alive = _Alive;
    _Content._ImageLoader->LoadBatch({ address }, std::move(settings), {},
        [this, alive, key, place](std::vector<std::shared_ptr<const Texture>> textures) {
            if (!alive.lock())
                return;
            auto texture = !textures.empty() && textures.front() ? textures.front() : Texture::Placeholder();
            // A page keeps the grid's picture rather than a grey square, and asks again next time.
            if (place == Place::Grid || !texture->IsPlaceholder())
                _Content.ContentModel().TextureLookup().Insert(key, texture);
            _Deliver(key, texture);
        });
}

void GalleryTextures::_Deliver(const std::string& key, const std::shared_ptr<const Texture>& texture)
{
    auto found = _Waiting.find(key);
    if (found == _Waiting.end())
        return;
    // A delivery may ask for more pictures: the list is taken out of the map first.
    std::vector<Delivery> deliveries = std::move(found->second);
    _Waiting.erase(found);
    for (auto& delivery : deliveries)
        delivery(texture);
}

}
