/*
 * Loads a list of image URLs with a limit on how many run at once, and reports the textures in the
 * order of the URLs. Each position goes through _Start, then _OnResponse unless a fresh cached
 * copy exists, then _Decode, and ends in _Finish, which starts the next one or completes the
 * batch. A failure also ends in _Finish, with a placeholder, so one bad image does not stop the
 * rest. The callbacks in flight share the Batch and keep it alive, but reach the loader's services
 * only through a weak pointer.
 */
#include "platform/imageloader/cached_image_batch_loader.h"

#include "platform/log.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace orvane {

// The state of one LoadBatch call. Textures and slots are indexed by the URL's position and sized
// once, so references to a slot stay valid while other positions finish.
struct CachedImageBatchLoader::Batch {
    struct Slot {
        // The cached copy a conditional request is validating; kept to serve on a 304 or a network failure.
        std::optional<CachedImage> stale;
        // Downloaded bytes waiting for their decode before they go into the cache.
        std::string downloaded;
        std::string etag;
        std::string lastModified;
    };

    std::weak_ptr<Parts> parts;
    std::vector<std::string> urls;
    ImageBatchSettings settings;
    ProgressCallback onProgress;
    CompletionCallback onComplete;
    std::vector<std::shared_ptr<const Texture>> textures;
    std::vector<Slot> slots;
    // Between steps `next` equals `inFlight` plus `finished`. A position counts as in flight from
    // its start until its decode or failure is done, not just while it downloads.
    int next = 0;
    int inFlight = 0;
    int finished = 0;
};

CachedImageBatchLoader::CachedImageBatchLoader(
    MainThreadQueue& queue, HttpClient& http, ImageDecodePool& pool, ImageDiskCache* cache)
    : _Parts(std::make_shared<Parts>(Parts { queue, http, pool, cache }))
{
}

// Releasing _Parts is what cancels: responses and decodes that arrive later find the weak pointer
// expired and return without calling the caller.
CachedImageBatchLoader::~CachedImageBatchLoader() = default;

std::string CachedImageBatchLoader::FailureText(std::string_view url, std::string_view reason)
{
    std::string text = "Image could not be loaded, showing a placeholder: ";
    text.append(url).append(" (").append(reason).append(")");
    return text;
}

void CachedImageBatchLoader::LoadBatch(std::vector<std::string> urls, ImageBatchSettings settings,
    ProgressCallback onProgress, CompletionCallback onComplete)
{
    auto batch = std::make_shared<Batch>();
    batch->parts = _Parts;
    batch->settings = settings;
    // With a limit of 0 nothing would ever start and the completion would never come.
    batch->settings.maxInFlight = std::max(settings.maxInFlight, 1);
    batch->onProgress = std::move(onProgress);
    batch->onComplete = std::move(onComplete);
    // The sizes are taken before `urls` is moved away below.
    batch->textures.resize(urls.size());
    batch->slots.resize(urls.size());
    batch->urls = std::move(urls);

    if (batch->urls.empty()) {
        // Never inside the call: the caller may still be setting up when the completion arrives.
        _Parts->queue.Post([batch] {
            if (batch->parts.expired())
                return;
            if (batch->onComplete)
                batch->onComplete({});
        });
        return;
    }
    _StartNext(batch);
}

void CachedImageBatchLoader::_StartNext(const std::shared_ptr<Batch>& batch)
{
    const int count = int(batch->urls.size());
    while (batch->inFlight < batch->settings.maxInFlight && batch->next < count) {
        // Both counters move before _Start, so a position that finishes at once is already
        // accounted for. With 5 URLs and a limit of 2, positions 0 and 1 start here and each
        // finish lets another in.
        const int position = batch->next++;
        ++batch->inFlight;
        _Start(batch, position);
    }
}

void CachedImageBatchLoader::_Start(const std::shared_ptr<Batch>& batch, int position)
{
    auto parts = batch->parts.lock();
    if (!parts)
        return;
    const std::string& url = batch->urls[std::size_t(position)];
    Batch::Slot& slot = batch->slots[std::size_t(position)];

    HttpRequest request;
    request.url = url;
    request.totalTimeout = batch->settings.timeout;
    if (batch->settings.useCache && parts->cache) {
        std::optional<CachedImage> cached = parts->cache->Lookup(url, batch->settings.maxCacheAge);
        // A fresh copy skips the network entirely. An expired one turns the request into a
        // conditional one, and its headers must be taken before the copy moves into the slot.
        if (cached && cached->isFresh) {
            _Decode(batch, position, std::move(cached->bytes), true);
            return;
        }
        if (cached) {
            request.headers = cached->ValidationHeaders();
            slot.stale = std::move(cached);
        }
    }
    parts->http.Send(std::move(request), [batch, position](HttpResponse response) {
        _OnResponse(batch, position, std::move(response));
    });
}

void CachedImageBatchLoader::_OnResponse(const std::shared_ptr<Batch>& batch, int position, HttpResponse response)
{
    auto parts = batch->parts.lock();
    if (!parts)
        return;
    const std::string& url = batch->urls[std::size_t(position)];
    Batch::Slot& slot = batch->slots[std::size_t(position)];

    // A 304 carries no image, so the kept copy supplies the bytes and the cache is given the new
    // validators. Without a kept copy a 304 is not accepted as an image.
    if (slot.stale && response.status == 304) {
        auto header = [&](const char* name) {
            auto found = response.headers.find(name);
            return found == response.headers.end() ? std::string() : found->second;
        };
        if (parts->cache)
            parts->cache->Touch(url, header("etag"), header("last-modified"));
        std::string bytes = std::move(slot.stale->bytes);
        slot.stale.reset();
        _Decode(batch, position, std::move(bytes), true);
        return;
    }
    if (response.isNetworkError && slot.stale) {
        // Offline with an old copy: the old image beats a grey square.
        DebugLog::Warning("Image served from an expired cache copy, the server could not be reached: " + url + " ("
            + response.error + ")");
        std::string bytes = std::move(slot.stale->bytes);
        slot.stale.reset();
        _Decode(batch, position, std::move(bytes), true);
        return;
    }
    // From here on the old copy is no fallback: a 404 or 500 answer shows the placeholder, though
    // the entry stays in the cache.
    slot.stale.reset();
    if (!response.Succeeded()) {
        _Fail(batch, position, response.error);
        return;
    }
    // Other success codes, such as 204 or 206, bring no image or only part of one.
    if (response.status != 200) {
        _Fail(batch, position, "unexpected HTTP status " + std::to_string(response.status));
        return;
    }
    // An image of exactly the limit passes. Only downloads are measured, not copies from the
    // cache.
    if (response.body.size() > batch->settings.maxImageBytes) {
        _Fail(batch, position,
            "TooLarge: " + std::to_string(response.body.size()) + " bytes, the limit is "
                + std::to_string(batch->settings.maxImageBytes));
        return;
    }
    if (auto etag = response.headers.find("etag"); etag != response.headers.end())
        slot.etag = etag->second;
    if (auto modified = response.headers.find("last-modified"); modified != response.headers.end())
        slot.lastModified = modified->second;
    // Copied because the decoder takes the body itself; the original bytes, not the decoded
    // texture, are what the cache stores.
    if (batch->settings.useCache && parts->cache)
        slot.downloaded = response.body;
    _Decode(batch, position, std::move(response.body), false);
}

void CachedImageBatchLoader::_Decode(
    const std::shared_ptr<Batch>& batch, int position, std::string bytes, bool fromCache)
{
    auto parts = batch->parts.lock();
    if (!parts)
        return;
    parts->pool.Decode(std::move(bytes), [batch, position, fromCache](ImageDecodeResult result) {
        // Locked again, since the loader may have gone away while the decode was running.
        auto parts = batch->parts.lock();
        if (!parts)
            return;
        const std::string& url = batch->urls[std::size_t(position)];
        Batch::Slot& slot = batch->slots[std::size_t(position)];
        if (!result.Succeeded()) {
            // A cached copy that no longer decodes would fail the same way every time.
            if (fromCache && parts->cache)
                parts->cache->Remove(url);
            slot.downloaded.clear();
            _Fail(batch, position, result.error);
            return;
        }
        // Storing waits for a successful decode, so bytes that are no image never enter the cache.
        // The slot is filled only for downloads with caching on, so a cached copy is not stored
        // again.
        if (!slot.downloaded.empty() && parts->cache)
            parts->cache->Store(url, slot.downloaded, slot.etag, slot.lastModified);
        slot.downloaded.clear();
        // clear alone would keep the memory, and the slot lives as long as the batch.
        slot.downloaded.shrink_to_fit();
        _Finish(batch, position, result.texture, true, fromCache);
    });
}

// A failure counts as finished like a success, so a batch in which each image fails still
// completes, with placeholders throughout.
void CachedImageBatchLoader::_Fail(const std::shared_ptr<Batch>& batch, int position, std::string_view reason)
{
    DebugLog::Warning(FailureText(batch->urls[std::size_t(position)], reason));
    _Finish(batch, position, Texture::Placeholder(), false, false);
}

void CachedImageBatchLoader::_Finish(const std::shared_ptr<Batch>& batch, int position,
    std::shared_ptr<const Texture> texture, bool succeeded, bool fromCache)
{
    batch->textures[std::size_t(position)] = texture;
    --batch->inFlight;
    ++batch->finished;
    const int count = int(batch->urls.size());

    ImageLoadResult result;
    result.position = position;
    // The counters are updated first, so the third of four images to finish reports 0.75, whatever
    // its position.
    result.progress = float(batch->finished) / float(count);
    result.texture = std::move(texture);
    result.succeeded = succeeded;
    result.fromCache = fromCache;
    if (batch->onProgress)
        batch->onProgress(result);
    if (batch->parts.expired())
        return;

    if (batch->finished == count) {
        // Moved out of the batch so that whatever the callback captured is released when this call
        // returns, even if something still holds the batch.
        auto onComplete = std::move(batch->onComplete);
        if (onComplete)
            onComplete(std::move(batch->textures));
        return;
    }
    _StartNext(batch);
}

}
