/*
 * Fills the platform's share of the scene's parts: file writer, data folder, HTTP client,
 * services, analytics and clipboard, and the gallery's image loader. Each object is handed parts
 * made before it, so the statements stand in order of dependence. BuildPlatformImageLoader
 * dereferences the HTTP client and file writer, so it must run after BuildPlatform.
 */
#include "scene/scene_builders.h"

#include "content/file_utility.h"
#include "platform/backends/curl/curl_http_client.h"
#include "platform/backends/files/worker_file_writer.h"
#include "platform/backends/ga4/ga4_analytics_service.h"
#include "platform/backends/image_decoding/image_decode_pool.h"
#include "platform/backends/image_loading/cached_image_batch_loader.h"
#include "platform/backends/image_loading/image_disk_cache.h"
#include "platform/core/log.h"

namespace orvane {

void BuildPlatform(Scene::Parts& parts)
{
    parts.files = std::make_unique<WorkerFileWriter>(parts.queue);
    parts.fileUtility = std::make_unique<FileUtility>(parts.options.dataDir.string(), *parts.files);
    parts.fileUtility->SetCacheFolderPath(parts.options.cacheDir.string());
    CurlHttpOptions options;
    options.caFile = parts.settings.Get(Settings::TLS_CA_FILE);
    options.caPem = parts.options.trustedCaPem;
    auto http = std::make_unique<CurlHttpClient>(parts.queue, options);
    // Read through the concrete client before the move, which leaves `http` empty.
    parts.trustedCertificates = http->TrustedCertificates();
    parts.http = std::move(http);
    parts.services = std::unique_ptr<Services>(new Services { parts.loop, parts.tweener, parts.ui, parts.device, parts.settings, *parts.http });
    // Without analytics settings the client's own check answers UnavailableMissing.
    Ga4Options analytics;
    analytics.dataFolder = parts.fileUtility->GetDataFolderPath();
    parts.analyticsService = std::make_unique<Ga4AnalyticsService>(
        Ga4SenderPlatform { *parts.http, parts.loop, parts.queue, *parts.files }, Ga4Configuration::FromSettings(parts.settings), std::move(analytics));
    parts.clipboard = parts.options.makeClipboard ? parts.options.makeClipboard() : std::make_unique<LoggingClipboard>();
}

void BuildPlatformImageLoader(Scene::Parts& parts)
{
    struct Resources {
        std::unique_ptr<ImageDecodePool> decodePool;
        std::unique_ptr<ImageDiskCache> diskCache;
    };
    // Stored as a shared_ptr<void>, this still destroys a Resources, because the shared_ptr keeps
    // the original deleter: the disk cache goes first, then the pool.
    auto resources = std::make_shared<Resources>();
    resources->decodePool = std::make_unique<ImageDecodePool>(parts.queue);
    resources->diskCache = OpenGalleryDiskCache(parts);
    parts.gallery.imageLoader = std::make_unique<CachedImageBatchLoader>(
        parts.queue, *parts.http, *resources->decodePool, *parts.files, resources->diskCache.get());
    // Moving the shared_ptr leaves the Resources object where it is, so the addresses just given
    // to the loader stay valid.
    parts.gallery.loaderResources = std::move(resources);
}

}
