#include "scene/scene_builders.h"
#include "scene/unconfigured_analytics_service.h"

#include "platform/curl/curl_http_client.h"

namespace orvane {

void BuildPlatform(Scene::Parts& parts)
{
    CurlHttpOptions options;
    options.caFile = parts.settings.Get(Settings::TLS_CA_FILE);
    parts.http = std::make_unique<CurlHttpClient>(parts.queue, options);
    parts.services = std::unique_ptr<Services>(new Services { parts.loop, parts.tweener, parts.ui, parts.device, parts.settings, *parts.http });
    parts.analyticsService = std::make_unique<UnconfiguredAnalyticsService>();
}

void BuildServices(Scene::Parts& parts)
{
    auto& services = *parts.services;
    parts.contentModel = std::make_unique<ContentModel>();
    parts.connectionUtility = std::make_unique<ConnectionUtility>(services);
    if (auto url = parts.settings.Get(Settings::CONNECTIVITY_URL); !url.empty())
        parts.connectionUtility->_ServiceURL = url;
    parts.contentController = std::make_unique<ContentController>(services);
    parts.contentController->_Model = parts.contentModel.get();
    parts.contentController->_ConnectionUtility = parts.connectionUtility.get();
    parts.analyticsController = std::make_unique<AnalyticsController>(*parts.analyticsService);
}

}
