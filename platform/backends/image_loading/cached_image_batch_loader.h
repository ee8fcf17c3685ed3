#pragma once

#include "platform/kinds/file_writer.h"
#include "platform/kinds/http.h"
#include "platform/kinds/image_loader.h"
#include "platform/backends/image_decoding/image_decode_pool.h"
#include "platform/backends/image_loading/image_disk_cache.h"
#include "platform/core/main_thread_queue.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace orvane {

// The image batch loader on an HTTP client, the image disk cache and the decode pool.
//
// Per image: the address asked is the sized one of the batch's settings where there is one (the
// cache keys it, so each size is an entry of its own), and the plain one when the server answers
// the sized one with anything but an image. A fresh cached copy is decoded without asking the network; a stale one is asked for
// with its validators (a 304 confirms it, and a network failure serves it as it is); otherwise the
// image is downloaded. Offline, or when the network fails with nothing cached at the address, the
// cached copy of the picture nearest the size asked stands in (ImageDiskCache::LookupNearestSize). Bytes are stored in the cache only once they have decoded, so a damaged
// answer never sticks. A body over the batch's byte limit, and an image whose header names more
// pixels than the pool's limits, are refused before decoding.
//
// Destroying the loader ends its batches quietly: callbacks of batches still running never run.
class CachedImageBatchLoader final : public ImageBatchLoader {
public:
    // `cache` may be null (the cache folder could not be made): every image is then downloaded.
    // The cache's reads and writes run on `files`, the app's one ordered file writer, never on the
    // main thread. The queue, client, pool, writer and cache must outlive the loader.
    CachedImageBatchLoader(MainThreadQueue& queue, HttpClient& http, ImageDecodePool& pool, FileWriter& files, ImageDiskCache* cache);
    ~CachedImageBatchLoader() override;
    CachedImageBatchLoader(const CachedImageBatchLoader&) = delete;
    CachedImageBatchLoader& operator=(const CachedImageBatchLoader&) = delete;

    void LoadBatch(std::vector<std::string> urls, ImageBatchSettings settings, ProgressCallback onProgress,
        CompletionCallback onComplete) override;
    std::vector<std::string> CacheFilesOf(const std::string& url) const override;
    // Asked of the cache on the file writer, answered through the main-thread queue.
    void AskHoldsAll(const std::vector<std::string>& urls, std::function<void(bool holds)> answer) override;

    // The warning written for an image that yields the placeholder.
    static std::string FailureText(std::string_view url, std::string_view reason);

private:
    struct Batch;
    struct Parts {
        MainThreadQueue& queue;
        HttpClient& http;
        ImageDecodePool& pool;
        // Where the cache's reads and writes run, in order with every other file of the app, so
        // a store is on disk before a later lookup of the same address.
        FileWriter& files;
        ImageDiskCache* cache;
    };

    static void _StartNext(const std::shared_ptr<Batch>& batch);
    static void _Start(const std::shared_ptr<Batch>& batch, int position);
    static void _RequestLookup(const std::shared_ptr<Batch>& batch, int position);
    static void _OnLookup(const std::shared_ptr<Batch>& batch, int position, std::optional<CachedImage> cached);
    static void _UseLookup(const std::shared_ptr<Batch>& batch, int position);
    static void _Send(const std::shared_ptr<Batch>& batch, int position);
    // The sized address was asked and the plain one not yet.
    static bool _CanFallBack(const std::shared_ptr<Batch>& batch, int position);
    // A download (or cache read) has ended: the next image of the list may start.
    static void _EndTransfer(const std::shared_ptr<Batch>& batch);
    static void _OnResponse(const std::shared_ptr<Batch>& batch, int position, HttpResponse response);
    static void _Decode(const std::shared_ptr<Batch>& batch, int position, std::string bytes, bool fromCache);
    static void _DecodeCached(const std::shared_ptr<Batch>& batch, int position, CachedImage cached);
    // The network failed with no copy of the address cached: the nearest other size, or the placeholder.
    static void _ServeAnySize(const std::shared_ptr<Batch>& batch, int position, std::string problem);
    static void _Finish(const std::shared_ptr<Batch>& batch, int position, std::shared_ptr<const Texture> texture,
        bool succeeded, bool fromCache);
    static void _Fail(const std::shared_ptr<Batch>& batch, int position, std::string_view reason);

    // Shared with every batch; emptied by the destructor so late callbacks find nothing to call.
    std::shared_ptr<Parts> _Parts;
};

}
