/*
 * Hands out gallery pictures from the model's texture lookup, or queues a load and gives its
 * result to everyone waiting on the same key. Request adds a waiter, and the first waiter of a key
 * also queues the load; _StartLoads starts queued loads while slots are free, and _OnLoaded frees
 * a slot, delivers and starts more. _Waiting decides what is still wanted, so a load whose key has
 * left it is dropped. Nothing here locks, so calls and completions have to come on one thread.
 */
#include "content/gallery_textures.h"

#include "content/content_controller.h"
#include "content/content_model.h"
#include "platform/kinds/image_loader.h"
#include "platform/core/texture.h"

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
    // The size is part of the key, so after a change of detail size the textures decoded at the
    // old one are no longer found.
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

GalleryTextures::Ticket GalleryTextures::Request(const std::string& assetId, Place place, Delivery onDelivered)
{
    const std::string key = KeyFor(assetId, place);
    if (auto texture = _Content.ContentModel().TextureLookup().Find(key)) {
        onDelivered(std::move(texture));
        return 0;
    }
    const std::string address = _AddressOf(assetId);
    if (address.empty() || !_Content._ImageLoader) {
        onDelivered(Texture::Placeholder());
        return 0;
    }
    // Counts from 1, which keeps 0 free for pictures delivered at once. The waiter and its ticket
    // are stored before any load starts, so a completion finds them however early it comes.
    const Ticket ticket = ++_LastTicket;
    auto& waiting = _Waiting[key];
    waiting.push_back({ ticket, std::move(onDelivered) });
    _KeyOfTicket.emplace(ticket, key);
    if (waiting.size() == 1) {
        _Pending.push_back({ key, address, place });
        _StartLoads();
    }
    return ticket;
}

void GalleryTextures::Cancel(Ticket ticket)
{
    auto key = _KeyOfTicket.find(ticket);
    if (key == _KeyOfTicket.end())
        return;
    auto waiting = _Waiting.find(key->second);
    _KeyOfTicket.erase(key);
    if (waiting == _Waiting.end())
        return;
    std::erase_if(waiting->second, [ticket](const Waiter& waiter) { return waiter.ticket == ticket; });
    // An empty list must not stay: its absence makes _StartLoads skip the queued load, and lets
    // the next Request for this key count as the first waiter again.
    if (waiting->second.empty())
        _Waiting.erase(waiting);
}

void GalleryTextures::_StartLoads()
{
    while (_InFlight < MAX_LOADS_IN_FLIGHT && !_Pending.empty()) {
        Load load = std::move(_Pending.front());
        _Pending.pop_front();
        // Everyone who wanted it has gone (the cell scrolled away before its turn).
        if (!_Waiting.contains(load.key))
            continue;
        ++_InFlight;
        ++_LoadsStarted;
        const auto& sizes = _Content.ImageSizes;
        ImageBatchSettings settings = load.place == Place::Grid
            ? GalleryImageSizes::BatchSettings(sizes.grid, sizes.gridFetch, _Content.BaseURL())
            : GalleryImageSizes::BatchSettings(sizes.detail, sizes.detailFetch, _Content.BaseURL());
        settings.timeout = _Content.RequestTimeout;
        std::weak_ptr<bool> alive = _Alive;
        // Copied out because the same call moves load into the callback, and the order in which
        // arguments are evaluated is not fixed.
        const std::string address = load.address;
        _Content._ImageLoader->LoadBatch({ address }, std::move(settings), {},
            [this, alive, load = std::move(load)](std::vector<std::shared_ptr<const Texture>> textures) {
                // _Alive ends with this object, so a completion that comes later finds the pointer
                // expired and does not touch `this`.
                if (alive.lock())
                    _OnLoaded(load, !textures.empty() && textures.front() ? textures.front() : Texture::Placeholder());
            });
    }
}

void GalleryTextures::_OnLoaded(const Load& load, std::shared_ptr<const Texture> texture)
{
    // Freed before the deliveries, so a Request made inside one can start its load at once.
    --_InFlight;
    auto found = _Waiting.find(load.key);
    if (found != _Waiting.end()) {
        // A page keeps the grid's picture rather than a grey square, and asks again next time.
        if (load.place == Place::Grid || !texture->IsPlaceholder())
            _Content.ContentModel().TextureLookup().Insert(load.key, texture);
        // A delivery may ask for more pictures: the list is taken out of the map first.
        std::vector<Waiter> waiters = std::move(found->second);
        _Waiting.erase(found);
        for (auto& waiter : waiters) {
            // Forgotten before the delivery runs, so cancelling its own ticket from inside does
            // nothing.
            _KeyOfTicket.erase(waiter.ticket);
            waiter.delivery(texture);
        }
    }
    // Needed even when nobody was waiting, or the queue would stand still with a slot free.
    _StartLoads();
}

}
