#include "scene/scene_builders.h"

#include "content/file_utility.h"
#include "platform/backends/curl/curl_http_client.h"
#include "platform/backends/files/worker_file_writer.h"
#include "platform/backends/ga4/ga4_analytics_service.h"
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

void BuildServices(Scene::Parts& parts)
{
    auto& services = *parts.services;
    parts.contentModel = std::make_unique<ContentModel>();
    parts.connectionUtility = std::make_unique<ConnectionUtility>(services);
    if (auto url = parts.settings.Get(Settings::CONNECTIVITY_URL); !url.empty())
        parts.connectionUtility->_ServiceURL = url;
    parts.contentController = std::make_unique<ContentController>(services, *parts.fileUtility);
    parts.contentController->_Model = parts.contentModel.get();
    parts.contentController->_ConnectionUtility = parts.connectionUtility.get();
    parts.contentController->OnLocaleChosen.Subscribe([&parts](const std::string& locale) { parts.messages.SetLocale(locale); });
    parts.analyticsController = std::make_unique<AnalyticsController>(*parts.analyticsService);
}

}
