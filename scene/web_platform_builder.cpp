/*
 * Builds the browser versions of the platform objects in dependency order, then the gallery's
 * image loader on top of them. BuildPlatform has to run first, because BuildPlatformImageLoader
 * dereferences the HTTP client and the file writer it creates.
 */
#include "scene/scene_builders.h"

#include "content/file_utility.h"
#include "platform/backends/web/web_file_writer.h"
#include "platform/backends/image_loading/image_disk_cache.h"
#include "platform/backends/web/fetch_http_client.h"
#include "platform/backends/web/web_analytics_service.h"
#include "platform/backends/web/web_image_loader.h"

namespace orvane {

// The platform in the browser: fetch for HTTP, analytics through the site's relay, the clipboard
// the program gives (the logging one without).
void BuildPlatform(Scene::Parts& parts)
{
    parts.files = std::make_unique<WebFileWriter>(parts.queue);
    parts.fileUtility = std::make_unique<FileUtility>(parts.options.dataDir.string(), *parts.files);
    parts.http = std::make_unique<FetchHttpClient>(parts.queue);
    // Services is built from the dereferenced HTTP client, so the client must already exist.
    parts.services = std::unique_ptr<Services>(new Services { parts.loop, parts.tweener, parts.ui, parts.device, parts.settings, *parts.http });
    parts.analyticsService = std::make_unique<WebAnalyticsService>(
        parts.queue, parts.settings.Get(Settings::ANALYTICS_ENDPOINT), parts.settings.Get(Settings::ANALYTICS_FIREBASE_APP_ID));
    parts.clipboard = parts.options.makeClipboard ? parts.options.makeClipboard() : std::make_unique<LoggingClipboard>();
}

void BuildPlatformImageLoader(Scene::Parts& parts)
{
    std::shared_ptr<ImageDiskCache> cache = OpenGalleryDiskCache(parts);
    // The loader gets a plain pointer to the cache. Moving the shared_ptr into loaderResources
    // afterwards keeps the cache alive beyond this function without changing its address.
    parts.gallery.imageLoader = std::make_unique<WebImageBatchLoader>(parts.queue, *parts.http, *parts.files, cache.get());
    parts.gallery.loaderResources = std::move(cache);
}

}
