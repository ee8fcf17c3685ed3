/*
 * Loads batches of pictures in the browser, taking each from the disk cache or the network, having
 * the page decode it and handing it on as a texture. LoadBatch queues the first step, _StartNext
 * fills the free transfer slots, and _Start chooses between a stored copy and a request whose
 * answer _OnResponse sorts out. The bytes then pass through _Decode to the page, which answers
 * _Decoded by id, and the main-thread queue leads to _Finish, where progress and completion are
 * reported. The callbacks in between keep the Batch alive, and its weak pointer to Shared stops
 * them once the loader is gone.
 */
#include "platform/backends/web/web_image_loader.h"

#include "platform/backends/image_loading/image_disk_cache.h"
#include "platform/core/log.h"

#include <emscripten.h>
#include <emscripten/bind.h>

#include <functional>
#include <map>
#include <optional>

namespace orvane {

namespace {

// The browser decodes; the picture comes back brought to the place: Fill covers it and is cropped
// about its centre, Within lies inside it and is never enlarged, a free place keeps the size.
EM_JS(void, orvane_image_decode, (int id, const char* bytes, int length, int width, int height, int fill), {
    const done = (w, h, pixels) => Module['orvaneImageDecoded'](id, w, h, pixels);
    createImageBitmap(new Blob([HEAPU8.slice(bytes, bytes + length)])).then((bitmap) => {
        const w = bitmap.width, h = bitmap.height;
        let sx = 0, sy = 0, sw = w, sh = h, outW = w, outH = h;
        if (fill && width > 0 && height > 0) {
            // The larger ratio covers the place. A 400x200 picture for 100x100 gives max(0.25,
            // 0.5) = 0.5, so a 200x200 piece is cut starting at sx = 100, sy = 0.
            const scale = Math.max(width / w, height / h);
            sw = Math.min(w, width / scale);
            sh = Math.min(h, height / scale);
            sx = (w - sw) / 2;
            sy = (h - sh) / 2;
            outW = width;
            outH = height;
        } else if (width > 0 || height > 0) {
            // A side of 0 is free and sets no limit, and the 1 prevents enlarging: 400x200 for
            // width 100 and height 0 gives 0.25, so 100x50. Fill also comes here when one of its
            // sides is free.
            const scale = Math.min(width > 0 ? width / w : Infinity, height > 0 ? height / h : Infinity, 1);
            // A very flat picture could round to 0, and a canvas without pixels cannot be read
            // back: 1000x2 at scale 0.1 gives a height of 0.2, kept at 1.
            outW = Math.max(1, Math.round(w * scale));
            outH = Math.max(1, Math.round(h * scale));
        }
        const canvas = new OffscreenCanvas(outW, outH);
        const context = canvas.getContext('2d');
        context.imageSmoothingQuality = 'high';
        context.drawImage(bitmap, sx, sy, sw, sh, 0, 0, outW, outH);
        bitmap.close();
        done(outW, outH, new Uint8Array(context.getImageData(0, 0, outW, outH).data.buffer));
    }).catch(() => done(0, 0, new Uint8Array(0)));
});

// Whether bytes start as a picture the browser decodes: JPEG, PNG, WebP, GIF.
bool LooksLikeImage(const std::string& bytes)
{
    // The size is checked first because compare throws when the offset lies past the end of a
    // short body.
    auto starts = [&](std::string_view magic, std::size_t at = 0) { return bytes.size() >= at + magic.size() && bytes.compare(at, magic.size(), magic) == 0; };
    // RIFF is a container for other formats too, so WebP needs its own mark at byte 8, after the
    // four-byte length.
    return starts("\xFF\xD8\xFF") || starts("\x89PNG") || (starts("RIFF") && starts("WEBP", 8)) || starts("GIF8");
}

// Decodes waiting for the page's answer, by id. An entry owns its batch through the closure until
// _Decoded removes it.
std::map<int, std::function<void(int, int, const std::string&)>>& Decodes()
{
    static std::map<int, std::function<void(int, int, const std::string&)>> decodes;
    return decodes;
}

int nextDecode = 1;

}

// What the steps need from the loader, which keeps the lasting strong reference; a failed lock
// therefore means the loader is gone. Nothing in it is owned, and cache may be null.
struct WebImageBatchLoader::Shared {
    MainThreadQueue& queue;
    HttpClient& http;
    FileWriter& files;
    ImageDiskCache* cache;
};

// The state of one LoadBatch call. The vectors run parallel, indexed by position in urls. The raw
// loader pointer may be used only after shared has been locked.
struct WebImageBatchLoader::Batch {
    std::weak_ptr<Shared> shared;
    WebImageBatchLoader* loader;
    std::vector<std::string> urls;
    std::vector<std::string> addresses; // the sized address asked first, or the plain one
    ImageBatchSettings settings;
    ProgressCallback onProgress;
    CompletionCallback onComplete;
    std::vector<std::shared_ptr<const Texture>> held;
    // Used instead of held unless the batch holds until complete, so a texture its receiver has
    // dropped can be freed while the rest load.
    std::vector<std::weak_ptr<const Texture>> given;
    // Expired cache copies, kept while the server is asked whether they still hold.
    std::vector<std::optional<CachedImage>> stale;
    int next = 0;
    // Counts transfers, not decodes; finished counts the pictures already through _Finish.
    int inFlight = 0;
    int finished = 0;
};

WebImageBatchLoader::WebImageBatchLoader(MainThreadQueue& queue, HttpClient& http, FileWriter& files, ImageDiskCache* cache)
    : _Shared(std::make_shared<Shared>(Shared { queue, http, files, cache }))
{
}

WebImageBatchLoader::~WebImageBatchLoader() = default;

std::vector<std::string> WebImageBatchLoader::CacheFilesOf(const std::string& url) const
{
    if (!_Shared->cache)
        return {};
    return ImageDiskCache::FilesFor(url);
}

// Answers before returning. An empty list is answered with false, although all_of alone would give
// true.
void WebImageBatchLoader::AskHoldsAll(const std::vector<std::string>& urls, std::function<void(bool)> answer)
{
    auto* cache = _Shared->cache;
    answer(cache && !urls.empty() && std::all_of(urls.begin(), urls.end(), [cache](const std::string& url) { return cache->HoldsAnySize(url); }));
}

void WebImageBatchLoader::LoadBatch(std::vector<std::string> urls, ImageBatchSettings settings, ProgressCallback onProgress,
    CompletionCallback onComplete)
{
    auto batch = std::make_shared<Batch>();
    batch->shared = _Shared;
    batch->loader = this;
    batch->settings = std::move(settings);
    // With a limit of 0, _StartNext would start nothing and the batch would never complete.
    batch->settings.maxInFlight = std::max(1, batch->settings.maxInFlight);
    // This must come before urls is moved into the batch below.
    for (const auto& url : urls)
        batch->addresses.push_back(batch->settings.sizedAddress ? batch->settings.sizedAddress(url) : url);
    batch->urls = std::move(urls);
    batch->onProgress = std::move(onProgress);
    batch->onComplete = std::move(onComplete);
    batch->held.resize(batch->urls.size());
    batch->given.resize(batch->urls.size());
    batch->stale.resize(batch->urls.size());
    // Never inside LoadBatch: the first steps run from the queue.
    _Shared->queue.Post([this, batch, alive = std::weak_ptr<Shared>(_Shared)] {
        if (!alive.lock())
            return;
        // Completion otherwise comes from _Finish, which no picture would reach here.
        if (batch->urls.empty()) {
            if (batch->onComplete)
                batch->onComplete({});
            return;
        }
        _StartNext(batch);
    });
}

// Can be entered again from within _Start: a cached picture goes straight to _Decode, which frees
// the slot and calls this. The counters are therefore advanced before _Start does its work, and
// the loop reads them afresh. With a limit of 2 and five cached pictures, the nested calls start
// all five and the outer loop then finds next at 5.
void WebImageBatchLoader::_StartNext(const std::shared_ptr<Batch>& batch)
{
    while (batch->inFlight < batch->settings.maxInFlight && batch->next < int(batch->urls.size())) {
        ++batch->inFlight;
        _Start(batch, batch->next++);
    }
}

void WebImageBatchLoader::_Start(const std::shared_ptr<Batch>& batch, int position)
{
    auto shared = batch->shared.lock();
    if (!shared)
        return;
    if (batch->settings.useCache && shared->cache) {
        auto cached = shared->cache->Lookup(batch->addresses[std::size_t(position)], batch->settings.maxCacheAge);
        // Known to be offline, any stored copy is served at once: asking would only wait for the time-out.
        if (!(cached && cached->isFresh) && batch->settings.offline)
            cached = shared->cache->LookupNearestSize(batch->addresses[std::size_t(position)], batch->settings.maxCacheAge);
        if (cached && (cached->isFresh || batch->settings.offline)) {
            _Decode(batch, position, std::move(cached->bytes), true);
            return;
        }
        // An expired copy waits here for _Send to ask with its validators. Without any copy this
        // stays empty and the request goes out even when offline.
        batch->stale[std::size_t(position)] = std::move(cached);
    }
    _Send(batch, position, false);
}

// Sends the sized address, or with plain the original one. The validators belong to the copy of
// the sized address, so a plain request goes without them.
void WebImageBatchLoader::_Send(const std::shared_ptr<Batch>& batch, int position, bool plain)
{
    auto shared = batch->shared.lock();
    if (!shared)
        return;
    HttpRequest request;
    request.url = plain ? batch->urls[std::size_t(position)] : batch->addresses[std::size_t(position)];
    request.totalTimeout = batch->settings.timeout;
    request.maxBodyBytes = batch->settings.maxImageBytes;
    if (!plain && batch->stale[std::size_t(position)])
        request.headers = batch->stale[std::size_t(position)]->ValidationHeaders();
    shared->http.Send(std::move(request), [batch, position, plain](HttpResponse response) {
        if (auto shared = batch->shared.lock())
            batch->loader->_OnResponse(batch, position, plain, std::move(response));
    });
}

void WebImageBatchLoader::_OnResponse(const std::shared_ptr<Batch>& batch, int position, bool plain, HttpResponse response)
{
    auto shared = batch->shared.lock();
    if (!shared)
        return;
    const auto index = std::size_t(position);
    const std::string& address = batch->addresses[index];
    auto& stale = batch->stale[index];
    // A server that does not answer the sized address with an image: the plain address instead.
    if (!plain && address != batch->urls[index] && !response.IsNetworkError() && response.status != 304
        && (response.status != 200 || !LooksLikeImage(response.body))) {
        // A 404 lands here, and so does a 200 whose body is an error page. The second request
        // keeps the slot of the first, so inFlight stays as it is, and plain prevents a third.
        DebugLog::Info("Sized image not served, asking the plain address: " + batch->urls[index]);
        stale.reset();
        _Send(batch, position, true);
        return;
    }
    if (stale && (response.status == 304 || response.IsNetworkError())) {
        // A 304 carries no picture, only the news that the stored one still holds, so the cache
        // entry is renewed and its bytes are used.
        if (response.status == 304 && shared->cache) {
            shared->files.Run([cache = shared->cache, address, etag = response.headers["etag"], modified = response.headers["last-modified"]] {
                cache->Touch(address, etag, modified);
                return std::function<void()>();
            });
        } else {
            DebugLog::Warning("Image served from an expired cache copy, the server could not be reached: " + address + " (" + response.error + ")");
        }
        std::string bytes = std::move(stale->bytes);
        stale.reset();
        _Decode(batch, position, std::move(bytes), true);
        return;
    }
    stale.reset();
    // A network error gets this far only without an expired copy to fall back on. A stored copy of
    // another size is then accepted with the age limit set to the maximum.
    if (response.IsNetworkError() && batch->settings.useCache && shared->cache) {
        if (auto cached = shared->cache->LookupNearestSize(address, std::chrono::seconds::max())) {
            DebugLog::Info("Image served from a stored copy of another size, the server could not be reached: " + cached->url + " for " + address);
            _Decode(batch, position, std::move(cached->bytes), true);
            return;
        }
    }
    // No decode follows, so the slot is freed here instead of in _Decode. The picture still counts
    // as finished, with the placeholder, or the batch would never complete.
    if (!response.Succeeded() || response.status != 200) {
        --batch->inFlight;
        _StartNext(batch);
        _Finish(batch, position, Texture::Placeholder(), false, false,
            response.Succeeded() ? "unexpected HTTP status " + std::to_string(response.status) : response.error);
        return;
    }
    if (batch->settings.useCache && shared->cache) {
        // The body is copied because _Decode takes the original below. It is stored under the
        // sized address even when the plain one served it, since that is the key _Start looks up.
        shared->files.Run([cache = shared->cache, address, bytes = response.body, etag = response.headers["etag"],
                              modified = response.headers["last-modified"]] {
            cache->Store(address, bytes, etag, modified);
            return std::function<void()>();
        });
    }
    _Decode(batch, position, std::move(response.body), false);
}

void WebImageBatchLoader::_Decode(const std::shared_ptr<Batch>& batch, int position, std::string bytes, bool fromCache)
{
    // The transfer is over: the next one starts while this picture decodes.
    --batch->inFlight;
    _StartNext(batch);
    const int id = nextDecode++;
    Decodes()[id] = [batch, position, fromCache](int width, int height, const std::string& rgba) {
        auto shared = batch->shared.lock();
        if (!shared)
            return;
        // The page reports a failed decode as 0 by 0, which becomes a null texture here and the
        // placeholder below.
        auto texture = width > 0 && height > 0 ? Texture::FromRgba(width, height, std::vector<std::uint8_t>(rgba.begin(), rgba.end())) : nullptr;
        // Through the queue, so that the frame that shows the picture comes.
        shared->queue.Post([batch, position, fromCache, texture = std::move(texture)]() mutable {
            if (!batch->shared.lock())
                return;
            if (texture)
                _Finish(batch, position, std::move(texture), true, fromCache, "");
            else
                _Finish(batch, position, Texture::Placeholder(), false, fromCache, "the browser could not decode it");
        });
    };
    const auto& place = batch->settings.place;
    // The page copies the bytes out of the heap before this call returns, so the local string may
    // go while the decode is still running.
    orvane_image_decode(id, bytes.data(), int(bytes.size()), place.width, place.height, place.fit == ImageFit::Fill ? 1 : 0);
}

void WebImageBatchLoader::_Finish(const std::shared_ptr<Batch>& batch, int position, std::shared_ptr<const Texture> texture,
    bool succeeded, bool fromCache, const std::string& problem)
{
    const auto index = std::size_t(position);
    if (!succeeded) {
        DebugLog::Warning("Image could not be loaded: " + batch->addresses[index] + " (" + problem + ")");
    }
    ++batch->finished;
    if (batch->settings.hold == ImageBatchSettings::Hold::UntilComplete)
        batch->held[index] = texture;
    else
        batch->given[index] = texture;
    ImageLoadResult result;
    result.position = position;
    result.progress = float(batch->finished) / float(batch->urls.size());
    result.texture = std::move(texture);
    result.succeeded = succeeded;
    result.fromCache = fromCache;
    if (batch->onProgress)
        batch->onProgress(result);
    if (batch->finished < int(batch->urls.size()))
        return;
    std::vector<std::shared_ptr<const Texture>> textures(batch->urls.size());
    // Without holding, an entry is null when nobody kept the texture handed to onProgress.
    for (std::size_t i = 0; i < textures.size(); ++i)
        textures[i] = batch->held[i] ? batch->held[i] : batch->given[i].lock();
    if (batch->onComplete)
        batch->onComplete(std::move(textures));
}

// The entry is removed before it runs, so an id is answered once; an unknown id is ignored.
void WebImageBatchLoader::_Decoded(int id, int width, int height, const std::string& rgba)
{
    auto found = Decodes().find(id);
    if (found == Decodes().end())
        return;
    auto done = std::move(found->second);
    Decodes().erase(found);
    done(width, height, rgba);
}

EMSCRIPTEN_BINDINGS(orvane_web_image_loader)
{
    // The name must match the one orvane_image_decode calls on Module.
    emscripten::function("orvaneImageDecoded", &WebImageBatchLoader::_Decoded);
}

}
