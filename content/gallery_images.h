#pragma once

#include "content/gallery_image_sizes.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace orvane {

class ContentModel;
class ImageBatchLoader;
class Texture;

// The gallery's pictures, fetched and filed: the one user of the image loader, the owner of the
// sizes the pictures are fetched and decoded at and of their requests' time-out, and the one place
// that files them in memory (the model's texture lookup: the grid's under the asset's identifier,
// a detail page's under the asset and its size). The grid's download (ContentController::LoadImages)
// and the pictures asked one at a time (GalleryTextures) both come through here.
class GalleryImages {
public:
    enum class Place { Grid, Detail };
    using Delivery = std::function<void(std::shared_ptr<const Texture> texture)>;

    explicit GalleryImages(ContentModel& model);
    ~GalleryImages();
    GalleryImages(const GalleryImages&) = delete;
    GalleryImages& operator=(const GalleryImages&) = delete;

    // Scene reference: fetches the pictures through its own disk cache. Without one nothing is fetched.
    void SetLoader(ImageBatchLoader* loader) { _Loader = loader; }
    bool HasLoader() const { return _Loader != nullptr; }
    // The content service's entries address; where its host serves the Images API, pictures are
    // asked of it at their size (see GalleryImageSizes).
    void SetServiceBaseUrl(std::string url) { _BaseUrl = std::move(url); }
    // No content service: the pictures are the stored copies (the snapshot's, the cache's), served
    // however old and never asked of their addresses, which no service answers.
    void SetStoredCopiesOnly(bool only) { _StoredOnly = only; }
    // Whether the content service was last found reachable. Known unreachable, a picture on the
    // device is served however old, without waiting for the network to fail.
    enum class Network { Reachable, Unreachable };
    void SetNetwork(Network network) { _Network = network; }
    // The grid's download keeps in memory only the pictures of its first `count` positions (the
    // cells on and near the first screen); the rest wait in the disk cache for their cells.
    void SetGridPicturesKeptAtOnce(std::size_t count) { _GridKeptAtOnce = count; }
    // How long each picture's request may take before it counts as a network failure.
    void SetRequestTimeout(std::chrono::milliseconds timeout) { _Timeout = timeout; }
    // The grid's cells are `cellSide` layout units on a screen of `screen` pixels: later pictures
    // are fetched and decoded for them.
    void FitCells(float cellSide, ScreenPixels screen);
    const GalleryImageSizes& Sizes() const { return _Sizes; }

    // The grid's download of `addresses`, one per asset in the model's asset order: each picture
    // is filed under its asset as it arrives (the placeholder for one that cannot be had), so the
    // batch itself holds none. `onProgress` gets the share that has arrived, `onComplete` runs once
    // after the last; both on the main thread, and neither once this is gone. False, with nothing
    // started, without a loader.
    // Known offline, cached pictures are served at once, however old, without asking the network.
    bool LoadGrid(std::vector<std::string> addresses, Network network, std::function<void(float progress)> onProgress, std::function<void()> onComplete);
    // The addresses the grid's download asks and caches, in asset order (sized where the Images
    // API serves them).
    std::vector<std::string> GridAddresses() const;
    // The files, relative to the data folder, the loader's cache keeps the grid's pictures in.
    std::vector<std::string> GridCacheFiles() const;
    // Answers on the main thread whether the loader's cache holds every grid picture, so that the
    // download needs no network (at once, false, where there is no cache to ask).
    void AskGridOnDevice(std::function<void(bool onDevice)> answer);

    // Whether the gallery holds the asset (a picture Load can fetch).
    bool Holds(const std::string& assetId) { return !_AddressOf(assetId).empty(); }
    // The memory key of a picture: the asset's identifier for the grid (the download files them so).
    std::string KeyFor(const std::string& assetId, Place place) const;
    // The picture in memory, now the most recently used; null when it is not there.
    std::shared_ptr<const Texture> Find(const std::string& assetId, Place place);
    // Fetches one picture for `place`; delivers it on the main thread (the placeholder when it
    // cannot be had), unfiled. False, with nothing delivered, for an asset the gallery does not
    // hold or without a loader.
    bool Load(const std::string& assetId, Place place, Delivery onLoaded);
    // Files a picture Load delivered. A page keeps the grid's picture rather than a grey square,
    // so a detail placeholder is not filed and the page asks again next time.
    void Keep(const std::string& assetId, Place place, std::shared_ptr<const Texture> texture);
    // A place that showed `texture` lets it go: memory keeps no picture for a place nobody shows
    // (the disk cache keeps it for the next showing). A picture filed since under the same key, and
    // the placeholder, stay.
    void Release(const std::string& assetId, Place place, const std::shared_ptr<const Texture>& texture);

private:
    std::string _AddressOf(const std::string& assetId);

    ContentModel& _Model;
    ImageBatchLoader* _Loader = nullptr;
    std::string _BaseUrl;
    bool _StoredOnly = false;
    Network _Network = Network::Reachable;
    std::size_t _GridKeptAtOnce = SIZE_MAX;
    GalleryImageSizes _Sizes;
    std::chrono::milliseconds _Timeout { 30'000 };
    std::unordered_map<std::string, std::string> _Addresses;
    // Loader callbacks hold it weakly: a picture that arrives after this is gone files nothing.
    std::shared_ptr<bool> _Alive = std::make_shared<bool>(true);
};

}
