#include "platform/backends/image_loading/cached_image_batch_loader.h"

#include "platform/core/log.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace orvane {

struct CachedImageBatchLoader::Batch {
    struct Slot {
        enum class Lookup { NotAsked, Asked, Done };
        Lookup lookup = Lookup::NotAsked;
        // The image's turn has come; it goes on as soon as its lookup is done.
        bool started = false;
        // The lookup's answer, until the image's turn.
        std::optional<CachedImage> cached;
        // The cached copy a conditional request is validating; kept to serve on a 304 or a network failure.
        std::optional<CachedImage> stale;
        // Downloaded bytes waiting for their decode before they go into the cache.
        std::string downloaded;
        std::string etag;
        std::string lastModified;
        // The address asked first and the key of the cache: the sized one where there is one.
        std::string address;
        // Set once the plain address has been asked after the sized one gave no image.
        bool fellBack = false;
        // The cache's address of the copy being decoded, which may be another size's.
        std::string cachedAs;
    };

    std::weak_ptr<Parts> parts;
    std::vector<std::string> urls;
    ImageBatchSettings settings;
    ProgressCallback onProgress;
    CompletionCallback onComplete;
    std::vector<std::shared_ptr<const Texture>> textures;
    // Instead of `textures` when the caller holds them (ImageBatchSettings::Hold::CallerOnly).
    std::vector<std::weak_ptr<const Texture>> heldElsewhere;
    std::vector<Slot> slots;
    int next = 0;
    int inFlight = 0;
    int finished = 0;
};

CachedImageBatchLoader::CachedImageBatchLoader(
    MainThreadQueue& queue, HttpClient& http, ImageDecodePool& pool, FileWriter& files, ImageDiskCache* cache)
    : _Parts(std::make_shared<Parts>(Parts { queue, http, pool, files, cache }))
{
}

CachedImageBatchLoader::~CachedImageBatchLoader()
{
    // The writer's jobs hold the cache by a plain pointer: they are done before the cache may go.
    // Their steps still go to the queue, where they find their batch gone.
    if (_Parts->cache)
        _Parts->files.Finish();
    _Parts.reset();
}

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
    batch->settings.maxInFlight = std::max(settings.maxInFlight, 1);
    batch->onProgress = std::move(onProgress);
    batch->onComplete = std::move(onComplete);
    if (settings.hold == ImageBatchSettings::Hold::CallerOnly)
        batch->heldElsewhere.resize(urls.size());
    else
        batch->textures.resize(urls.size());
    batch->slots.resize(urls.size());
    for (std::size_t position = 0; position < urls.size(); ++position) {
        std::string sized = settings.sizedAddress ? settings.sizedAddress(urls[position]) : std::string();
        batch->slots[position].address = sized.empty() ? urls[position] : std::move(sized);
    }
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

std::vector<std::string> CachedImageBatchLoader::CacheFilesOf(const std::string& url) const
{
    if (!_Parts->cache)
        return {};
    return ImageDiskCache::FilesFor(url);
}

void CachedImageBatchLoader::AskHoldsAll(const std::vector<std::string>& urls, std::function<void(bool)> answer)
{
    if (!_Parts->cache || urls.empty()) {
        answer(false);
        return;
    }
    std::weak_ptr<Parts> parts = _Parts;
    _Parts->files.Run([cache = _Parts->cache, urls, parts, answer = std::move(answer)]() mutable -> std::function<void()> {
        // Any size of a picture will do: a window resized since the cache was filled asks other sizes.
        const bool holds = std::all_of(urls.begin(), urls.end(), [cache](const std::string& url) { return cache->HoldsAnySize(url); });
        return [parts, holds, answer = std::move(answer)] {
            if (!parts.expired())
                answer(holds);
        };
    });
}

void CachedImageBatchLoader::_StartNext(const std::shared_ptr<Batch>& batch)
{
    const int count = int(batch->urls.size());
    while (batch->inFlight < batch->settings.maxInFlight && batch->next < count) {
        const int position = batch->next++;
        ++batch->inFlight;
        _Start(batch, position);
    }
    // The cache is asked ahead for the next images, so that a miss costs no frame when their turn comes.
    auto parts = batch->parts.lock();
    if (parts && parts->cache && batch->settings.useCache) {
        const int ahead = std::min(count, batch->next + batch->settings.maxInFlight);
        for (int position = batch->next; position < ahead; ++position)
            _RequestLookup(batch, position);
    }
}

void CachedImageBatchLoader::_RequestLookup(const std::shared_ptr<Batch>& batch, int position)
{
    auto parts = batch->parts.lock();
    Batch::Slot& slot = batch->slots[std::size_t(position)];
    if (!parts || slot.lookup != Batch::Slot::Lookup::NotAsked)
        return;
    slot.lookup = Batch::Slot::Lookup::Asked;
    ImageDiskCache* cache = parts->cache;
    parts->files.Run([batch, position, cache, url = slot.address, maxAge = batch->settings.maxCacheAge,
                         offline = batch->settings.offline]() -> std::function<void()> {
        std::optional<CachedImage> cached = offline ? cache->LookupNearestSize(url, maxAge) : cache->Lookup(url, maxAge);
        return [batch, position, cached = std::move(cached)]() mutable { _OnLookup(batch, position, std::move(cached)); };
    });
}

void CachedImageBatchLoader::_Start(const std::shared_ptr<Batch>& batch, int position)
{
    auto parts = batch->parts.lock();
    if (!parts)
        return;
    if (!batch->settings.useCache || !parts->cache) {
        _Send(batch, position);
        return;
    }
    Batch::Slot& slot = batch->slots[std::size_t(position)];
    slot.started = true;
    if (slot.lookup == Batch::Slot::Lookup::Done)
        _UseLookup(batch, position);
    else
        _RequestLookup(batch, position);
}

void CachedImageBatchLoader::_OnLookup(
    const std::shared_ptr<Batch>& batch, int position, std::optional<CachedImage> cached)
{
    if (batch->parts.expired())
        return;
    Batch::Slot& slot = batch->slots[std::size_t(position)];
    slot.cached = std::move(cached);
    slot.lookup = Batch::Slot::Lookup::Done;
    if (slot.started)
        _UseLookup(batch, position);
}

void CachedImageBatchLoader::_UseLookup(const std::shared_ptr<Batch>& batch, int position)
{
    std::optional<CachedImage> cached = std::exchange(batch->slots[std::size_t(position)].cached, std::nullopt);
    // Known to be offline, an old copy is served at once: asking again would only wait for the time-out.
    if (cached && (cached->isFresh || batch->settings.offline)) {
        _DecodeCached(batch, position, std::move(*cached));
        _EndTransfer(batch);
        return;
    }
    batch->slots[std::size_t(position)].stale = std::move(cached);
    _Send(batch, position);
}

void CachedImageBatchLoader::_Send(const std::shared_ptr<Batch>& batch, int position)
{
    auto parts = batch->parts.lock();
    if (!parts)
        return;
    Batch::Slot& slot = batch->slots[std::size_t(position)];
    HttpRequest request;
    request.url = slot.fellBack ? batch->urls[std::size_t(position)] : slot.address;
    request.totalTimeout = batch->settings.timeout;
    // Refused on its Content-Length, or stopped at the limit, before it fills memory.
    request.maxBodyBytes = batch->settings.maxImageBytes;
    if (slot.stale && !slot.fellBack)
        request.headers = slot.stale->ValidationHeaders();
    parts->http.Send(std::move(request), [batch, position](HttpResponse response) {
        _OnResponse(batch, position, std::move(response));
    });
}

bool CachedImageBatchLoader::_CanFallBack(const std::shared_ptr<Batch>& batch, int position)
{
    const Batch::Slot& slot = batch->slots[std::size_t(position)];
    return !slot.fellBack && slot.address != batch->urls[std::size_t(position)];
}

void CachedImageBatchLoader::_EndTransfer(const std::shared_ptr<Batch>& batch)
{
    --batch->inFlight;
    _StartNext(batch);
}

void CachedImageBatchLoader::_OnResponse(const std::shared_ptr<Batch>& batch, int position, HttpResponse response)
{
    auto parts = batch->parts.lock();
    if (!parts)
        return;
    Batch::Slot& slot = batch->slots[std::size_t(position)];
    const std::string& url = slot.address;
    // A server that does not answer the sized address with an image: the plain address instead, in
    // the same place among those in flight. A 304 and an unreachable server are answers of their own.
    if (_CanFallBack(batch, position) && !response.IsNetworkError() && response.status != 304
        && (response.status != 200 || SniffImageFormat(response.body) == ImageFormat::Unknown)) {
        DebugLog::Info("Sized image not served (" + (response.status == 200 ? std::string("not an image") : "HTTP status " + std::to_string(response.status))
            + "), asking the plain address: " + batch->urls[std::size_t(position)]);
        slot.fellBack = true;
        slot.stale.reset();
        _Send(batch, position);
        return;
    }
    // The transfer is over: the next one starts now, while this image decodes.
    _EndTransfer(batch);

    if (slot.stale && response.status == 304) {
        auto header = [&](const char* name) {
            auto found = response.headers.find(name);
            return found == response.headers.end() ? std::string() : found->second;
        };
        if (parts->cache) {
            parts->files.Run([cache = parts->cache, url, etag = header("etag"), modified = header("last-modified")] {
                cache->Touch(url, etag, modified);
                return std::function<void()>();
            });
        }
        _DecodeCached(batch, position, std::move(*std::exchange(slot.stale, std::nullopt)));
        return;
    }
    if (response.IsNetworkError() && slot.stale) {
        // Offline with an old copy: the old image beats a grey square.
        DebugLog::Warning("Image served from an expired cache copy, the server could not be reached: " + url + " ("
            + response.error + ")");
        _DecodeCached(batch, position, std::move(*std::exchange(slot.stale, std::nullopt)));
        return;
    }
    slot.stale.reset();
    if (response.IsNetworkError() && batch->settings.useCache && parts->cache) {
        _ServeAnySize(batch, position, response.error);
        return;
    }
    if (!response.Succeeded()) {
        _Fail(batch, position, response.error);
        return;
    }
    if (response.status != 200) {
        _Fail(batch, position, "unexpected HTTP status " + std::to_string(response.status));
        return;
    }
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
    if (batch->settings.useCache && parts->cache)
        slot.downloaded = response.body;
    _Decode(batch, position, std::move(response.body), false);
}

void CachedImageBatchLoader::_ServeAnySize(const std::shared_ptr<Batch>& batch, int position, std::string problem)
{
    auto parts = batch->parts.lock();
    if (!parts)
        return;
    parts->files.Run([batch, position, cache = parts->cache, url = batch->slots[std::size_t(position)].address,
                         problem = std::move(problem)]() -> std::function<void()> {
        std::optional<CachedImage> cached = cache->LookupNearestSize(url, std::chrono::seconds::max());
        return [batch, position, cached = std::move(cached), problem]() mutable {
            if (batch->parts.expired())
                return;
            if (cached)
                _DecodeCached(batch, position, std::move(*cached));
            else
                _Fail(batch, position, problem);
        };
    });
}

void CachedImageBatchLoader::_DecodeCached(const std::shared_ptr<Batch>& batch, int position, CachedImage cached)
{
    Batch::Slot& slot = batch->slots[std::size_t(position)];
    if (cached.url != slot.address)
        DebugLog::Info("Image served from a cached copy of another size: " + cached.url + " for " + slot.address);
    slot.cachedAs = std::move(cached.url);
    _Decode(batch, position, std::move(cached.bytes), true);
}

void CachedImageBatchLoader::_Decode(
    const std::shared_ptr<Batch>& batch, int position, std::string bytes, bool fromCache)
{
    auto parts = batch->parts.lock();
    if (!parts)
        return;
    parts->pool.Decode(std::move(bytes), batch->settings.place, [batch, position, fromCache](ImageDecodeResult result) {
        auto parts = batch->parts.lock();
        if (!parts)
            return;
        Batch::Slot& slot = batch->slots[std::size_t(position)];
        const std::string& url = slot.address;
        if (!result.Succeeded()) {
            const std::string& cachedAs = slot.cachedAs.empty() ? url : slot.cachedAs;
            // A cached copy that no longer decodes would fail the same way every time. Removed on
            // the file writer, in order with the stores, like every other cache file operation.
            if (fromCache && parts->cache) {
                parts->files.Run([cache = parts->cache, cachedAs] {
                    cache->Remove(cachedAs);
                    return std::function<void()>();
                });
            }
            slot.downloaded.clear();
            _Fail(batch, position, result.error);
            return;
        }
        if (!slot.downloaded.empty() && parts->cache) {
            parts->files.Run([cache = parts->cache, url, bytes = std::move(slot.downloaded),
                                 etag = std::move(slot.etag), modified = std::move(slot.lastModified)] {
                cache->Store(url, bytes, etag, modified);
                return std::function<void()>();
            });
        }
        slot.downloaded = std::string();
        _Finish(batch, position, std::move(result.texture), true, fromCache);
    });
}

void CachedImageBatchLoader::_Fail(const std::shared_ptr<Batch>& batch, int position, std::string_view reason)
{
    DebugLog::Warning(FailureText(batch->slots[std::size_t(position)].address, reason));
    _Finish(batch, position, Texture::Placeholder(), false, false);
}

void CachedImageBatchLoader::_Finish(const std::shared_ptr<Batch>& batch, int position,
    std::shared_ptr<const Texture> texture, bool succeeded, bool fromCache)
{
    if (batch->heldElsewhere.empty())
        batch->textures[std::size_t(position)] = texture;
    else
        batch->heldElsewhere[std::size_t(position)] = texture;
    ++batch->finished;
    const int count = int(batch->urls.size());

    ImageLoadResult result;
    result.position = position;
    result.progress = float(batch->finished) / float(count);
    result.texture = std::move(texture);
    result.succeeded = succeeded;
    result.fromCache = fromCache;
    if (batch->onProgress)
        batch->onProgress(result);
    // Past its callback the batch holds the picture only where it keeps textures.
    result.texture.reset();
    if (batch->parts.expired())
        return;

    if (batch->finished == count) {
        auto onComplete = std::move(batch->onComplete);
        if (!batch->heldElsewhere.empty()) {
            batch->textures.reserve(batch->heldElsewhere.size());
            for (const auto& held : batch->heldElsewhere)
                batch->textures.push_back(held.lock());
            batch->heldElsewhere.clear();
        }
        if (onComplete)
            onComplete(std::move(batch->textures));
    }
}

}
