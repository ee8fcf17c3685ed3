#pragma once

#include "platform/core/image_size.h"
#include "platform/core/texture.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace orvane {

// How one batch fetches its images.
struct ImageBatchSettings {
    static constexpr int DEFAULT_MAX_IN_FLIGHT = 3;
    static constexpr std::chrono::seconds DEFAULT_MAX_CACHE_AGE { 24 * 60 * 60 };
    static constexpr std::size_t DEFAULT_MAX_IMAGE_BYTES = 32u * 1024u * 1024u;

    // Images downloaded (or read from the cache) at once; a decode does not hold a place, so the
    // next download starts while an image decodes. Values below 1 count as 1.
    int maxInFlight = DEFAULT_MAX_IN_FLIGHT;
    // Serve a cached copy when the cache holds one; otherwise download and store it.
    bool useCache = true;
    // A cached copy older than this is asked for again (conditionally, when the server gave validators).
    std::chrono::seconds maxCacheAge = DEFAULT_MAX_CACHE_AGE;
    // The connectivity probe has just found no connection: a cached copy is served at once however
    // old it is, without asking the server again.
    bool offline = false;
    // A body larger than this is refused before decoding.
    std::size_t maxImageBytes = DEFAULT_MAX_IMAGE_BYTES;
    std::chrono::milliseconds timeout { 30'000 };

    // The size of the place the images are shown in: each texture is decoded to it (see
    // DecodeImage). Free: the pictures' own sizes.
    ImageSize place;
    // The address to ask first for an image (an Images API address at the place's size), or empty
    // for the plain one. When the server answers that address with anything but an image, the
    // plain address is asked instead. The cache keeps the answer under the address asked first.
    std::function<std::string(const std::string& url)> sizedAddress;
    // Whether the batch holds every texture until its completion. A caller that files each texture
    // from the per-image callback lets it go: the completion then has the textures still held
    // elsewhere and null for the rest, so a long batch never holds every picture at once.
    enum class Hold { UntilComplete, CallerOnly };
    Hold hold = Hold::UntilComplete;
};

// One image of a batch, as the per-image callback receives it.
struct ImageLoadResult {
    // The image's position in the batch's address list.
    int position = 0;
    // Images finished so far, this one included, divided by the batch's size.
    float progress = 0.0f;
    // The decoded image, or the shared placeholder when it could not be loaded.
    std::shared_ptr<const Texture> texture;
    bool succeeded = false;
    bool fromCache = false;
};

// Fetches a list of images. Downloads start in list order with at most `maxInFlight` at once, the
// next one starting when one has finished. Each image is known by its position, however the images
// overtake each other. Every position reports exactly once (a failed one with the placeholder
// texture and a warning), then the completion runs once with the textures in position order. All
// callbacks run on the main thread, never inside LoadBatch. A batch runs to its end on its own; the
// caller neither keeps nor stops it. An empty list completes at once, with no progress.
class ImageBatchLoader {
public:
    using ProgressCallback = std::function<void(const ImageLoadResult& result)>;
    using CompletionCallback = std::function<void(std::vector<std::shared_ptr<const Texture>> textures)>;

    virtual ~ImageBatchLoader() = default;

    virtual void LoadBatch(std::vector<std::string> urls, ImageBatchSettings settings, ProgressCallback onProgress,
        CompletionCallback onComplete) = 0;

    // The files that keep the cached copy of `url`, named relative to the folder that holds the
    // cache's folder (the app's data folder); none for a loader without a cache on disk.
    virtual std::vector<std::string> CacheFilesOf(const std::string& url) const
    {
        (void)url;
        return {};
    }
    // Answers whether the loader's cache holds a copy (fresh or stale) of every address, so that a
    // batch of them needs no network: false for an empty list and for a loader without a cache.
    // The answer comes on the main thread; a loader that must read its cache answers later (never
    // reading it on the main thread), one without a cache at once. A loader destroyed before it
    // answers never does.
    virtual void AskHoldsAll(const std::vector<std::string>& urls, std::function<void(bool holds)> answer)
    {
        (void)urls;
        answer(false);
    }
};

}
