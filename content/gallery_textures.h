#pragma once

#include "content/gallery_images.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace orvane {

class Texture;

// The gallery's pictures on demand: what the grid's cells and the detail pages show. Each comes
// from memory when it is there, and otherwise is loaded through the gallery's images, whose disk
// cache serves it without a request when the grid's download (or an earlier showing) stored it.
// Loads of one picture are shared; a few run at once and the rest wait their turn, so a fast scroll
// asks only for what is still wanted.
class GalleryTextures {
public:
    using Place = GalleryImages::Place;
    using Delivery = std::function<void(std::shared_ptr<const Texture> texture)>;
    // Names one request, to take it back; 0 for one delivered at once.
    using Ticket = std::uint64_t;
    static constexpr int MAX_LOADS_IN_FLIGHT = 4;

    explicit GalleryTextures(GalleryImages& images);
    ~GalleryTextures();
    GalleryTextures(const GalleryTextures&) = delete;
    GalleryTextures& operator=(const GalleryTextures&) = delete;

    // The picture in memory, now the most recently used; null when it is not there.
    std::shared_ptr<const Texture> Find(const std::string& assetId, Place place);
    // Delivers the picture on the main thread: at once when it is in memory, else once loaded (the
    // placeholder for an asset the gallery does not hold or an image that cannot be had).
    Ticket Request(const std::string& assetId, Place place, Delivery onDelivered);
    // The delivery will not come. A load nobody waits for any more does not start, and a picture
    // it brings is not kept.
    void Cancel(Ticket ticket);
    // The place that showed `texture` lets it go; memory keeps it no longer (see GalleryImages::Release).
    void Release(const std::string& assetId, Place place, const std::shared_ptr<const Texture>& texture)
    {
        _Images.Release(assetId, place, texture);
    }

    // The memory key of a picture: the asset's identifier for the grid (the download files them so).
    std::string KeyFor(const std::string& assetId, Place place) const { return _Images.KeyFor(assetId, place); }
    // Loads started: pictures asked for that were not in memory.
    int LoadsStarted() const { return _LoadsStarted; }

private:
    struct Waiter {
        Ticket ticket;
        Delivery delivery;
    };
    struct Load {
        std::string key;
        std::string assetId;
        Place place;
    };

    void _StartLoads();
    void _OnLoaded(const Load& load, std::shared_ptr<const Texture> texture);

    GalleryImages& _Images;
    std::unordered_map<std::string, std::vector<Waiter>> _Waiting;
    std::unordered_map<Ticket, std::string> _KeyOfTicket;
    std::deque<Load> _Pending;
    int _InFlight = 0;
    Ticket _LastTicket = 0;
    int _LoadsStarted = 0;
    std::shared_ptr<bool> _Alive = std::make_shared<bool>(true);
};

}
