/*
 * Answers picture requests from memory where it can, and otherwise through loads shared by key.
 * Request adds a waiter and, for the first one of a key, queues a load; _StartLoads takes loads
 * from the queue up to the limit, and _OnLoaded files the picture, answers the waiters and starts
 * the next. Nothing here locks, so calls belong on the main thread, where deliveries arrive.
 */
#include "content/gallery_textures.h"

#include "platform/core/texture.h"

namespace orvane {

GalleryTextures::GalleryTextures(GalleryImages& images)
    : _Images(images)
{
}

GalleryTextures::~GalleryTextures() = default;

std::shared_ptr<const Texture> GalleryTextures::Find(const std::string& assetId, Place place) { return _Images.Find(assetId, place); }

GalleryTextures::Ticket GalleryTextures::Request(const std::string& assetId, Place place, Delivery onDelivered)
{
    if (auto texture = _Images.Find(assetId, place)) {
        // The delivery runs before Request returns, so the caller does not have its ticket yet.
        onDelivered(std::move(texture));
        return 0;
    }
    const std::string key = KeyFor(assetId, place);
    if (!_Images.HasLoader() || !_Images.Holds(assetId)) {
        onDelivered(Texture::Placeholder());
        return 0;
    }
    // Incremented first, so tickets begin at 1 and 0 stays free for requests answered at once.
    const Ticket ticket = ++_LastTicket;
    auto& waiting = _Waiting[key];
    waiting.push_back({ ticket, std::move(onDelivered) });
    _KeyOfTicket.emplace(ticket, key);
    if (waiting.size() == 1) {
        _Pending.push_back({ key, assetId, place });
        // A load that cannot start is answered inside this call, which erases the entry `waiting`
        // refers to; the reference must not be used afterwards.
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
    // The other methods take the presence of a key to mean that someone waits, so an empty list
    // must not stay.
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
        // Counted before Load is called, because _OnLoaded subtracts one on the refused path too.
        ++_InFlight;
        ++_LoadsStarted;
        std::weak_ptr<bool> alive = _Alive;
        // A manifest loaded since the request may no longer hold the asset: its waiters get the placeholder.
        if (!_Images.Load(load.assetId, load.place, [this, alive, load](std::shared_ptr<const Texture> texture) {
                if (alive.lock())
                    _OnLoaded(load, std::move(texture));
            }))
            _OnLoaded(load, Texture::Placeholder());
    }
}

void GalleryTextures::_OnLoaded(const Load& load, std::shared_ptr<const Texture> texture)
{
    --_InFlight;
    auto found = _Waiting.find(load.key);
    if (found != _Waiting.end()) {
        _Images.Keep(load.assetId, load.place, texture);
        // A delivery may ask for more pictures: the list is taken out of the map first.
        std::vector<Waiter> waiters = std::move(found->second);
        _Waiting.erase(found);
        for (auto& waiter : waiters) {
            _KeyOfTicket.erase(waiter.ticket);
            waiter.delivery(texture);
        }
    }
    // Runs even when nobody waited: the slot is free either way, and queued loads would otherwise
    // stall.
    _StartLoads();
}

}
