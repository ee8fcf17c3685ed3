#pragma once

#include "platform/core/main_thread_queue.h"
#include "platform/kinds/file_writer.h"
#include "platform/kinds/http.h"
#include "platform/kinds/image_loader.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvane {

class ImageDiskCache;

// The image batch loader in the browser: pictures come from the image cache of the data folder
// (the desktop's format, kept in IndexedDB with the folder, and seeded from the site's snapshot)
// or through the HTTP client, and the browser decodes them (createImageBitmap), brought to the
// place's size on a canvas. Everything runs on the main thread, as the page's callbacks do. The
// cache's writes go through the app's file writer, in order with its other files; the page's writer
// has done every write asked when it returns, so a lookup reads the cache at once.
class WebImageBatchLoader final : public ImageBatchLoader {
public:
    WebImageBatchLoader(MainThreadQueue& queue, HttpClient& http, FileWriter& files, ImageDiskCache* cache);
    ~WebImageBatchLoader() override;

    void LoadBatch(std::vector<std::string> urls, ImageBatchSettings settings, ProgressCallback onProgress,
        CompletionCallback onComplete) override;
    std::vector<std::string> CacheFilesOf(const std::string& url) const override;
    // The cache lies in the page's memory (the data folder's copy of IndexedDB): asked at once.
    void AskHoldsAll(const std::vector<std::string>& urls, std::function<void(bool holds)> answer) override;

    // The page's answer to decode `id` (see the bindings): RGBA rows, or an empty picture.
    static void _Decoded(int id, int width, int height, const std::string& rgba);

private:
    struct Batch;
    struct Shared;
    void _StartNext(const std::shared_ptr<Batch>& batch);
    void _Start(const std::shared_ptr<Batch>& batch, int position);
    void _Send(const std::shared_ptr<Batch>& batch, int position, bool plain);
    void _OnResponse(const std::shared_ptr<Batch>& batch, int position, bool plain, HttpResponse response);
    void _Decode(const std::shared_ptr<Batch>& batch, int position, std::string bytes, bool fromCache);
    static void _Finish(const std::shared_ptr<Batch>& batch, int position, std::shared_ptr<const Texture> texture, bool succeeded,
        bool fromCache, const std::string& problem);

    std::shared_ptr<Shared> _Shared;
};

}
