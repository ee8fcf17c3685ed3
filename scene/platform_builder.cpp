#include "scene/scene_builders.h"

#include "content/file_utility.h"
#include "platform/curl/curl_http_client.h"
#include "platform/ga4/ga4_analytics_service.h"
#include "platform/log.h"
#include "tools/content-service/content_service.h"
#include "tools/content-service/synthetic_space.h"

namespace orvane {

namespace {

// With no content service configured, the app serves its demo space itself, on 127.0.0.1 with a
// certificate made now and trusted by this process only.
std::shared_ptr<ContentService> StartDemoService(Scene::Parts& parts)
{
    std::string error;
    auto space = ContentSpace::Load(parts.options.demoDir, error);
    if (!space) {
        DebugLog::Warning("Demo space " + parts.options.demoDir.string() + " cannot be read (" + error + "); serving a generated gallery");
        space = SyntheticSpace::Make({});
    }
    auto service = std::make_shared<ContentService>(std::move(*space));
    if (service->Start() == 0) {
        DebugLog::Warning("The demo content service could not start");
        return nullptr;
    }
    auto& settings = parts.settings;
    settings.Set(Settings::CONTENT_BASE_URL, service->BaseUrl());
    settings.Set(Settings::CONTENT_SPACE_ID, service->Space().SpaceId);
    settings.Set(Settings::CONTENT_ACCESS_TOKEN, service->Space().AccessToken);
    settings.Set(Settings::CONNECTIVITY_URL, service->ProbeUrl());
    if (!settings.Has(Settings::ANALYTICS_ENDPOINT)) {
        settings.Set(Settings::ANALYTICS_ENDPOINT, service->EndpointUrl());
        settings.Set(Settings::ANALYTICS_FIREBASE_APP_ID, service->FirebaseAppId());
        settings.Set(Settings::ANALYTICS_API_SECRET, service->ApiSecret());
    }
    // The demo keeps to this machine: unless a trailer was configured, it plays the bundled video.
    if (settings.Get(Settings::FILM_TRAILER_URL) == Settings::Defaults().Get(Settings::FILM_TRAILER_URL))
        settings.Set(Settings::FILM_TRAILER_URL, "file:///star_field_fly_v03.mp4");
    for (auto& secret : settings.Secrets())
        DebugLog::AddSecret(secret);
    return service;
}

}

void BuildPlatform(Scene::Parts& parts)
{
    if (!parts.options.dataDir.empty())
        FileUtility::SetDataFolderPath(parts.options.dataDir.string());
    CurlHttpOptions options;
    options.caFile = parts.settings.Get(Settings::TLS_CA_FILE);
    if (parts.settings.Get(Settings::CONTENT_BASE_URL).empty() && parts.options.demoWhenUnconfigured) {
        auto demo = StartDemoService(parts);
        if (demo)
            options.caPem = demo->CaPem();
        parts.demoService = demo;
    }
    auto http = std::make_unique<CurlHttpClient>(parts.queue, options);
    parts.trustedCertificates = http->TrustedCertificates();
    parts.http = std::move(http);
    parts.services = std::unique_ptr<Services>(new Services { parts.loop, parts.tweener, parts.ui, parts.device, parts.settings, *parts.http });
    // Without analytics settings the client's own check answers UnavailableMissing.
    Ga4Options analytics;
    analytics.dataFolder = FileUtility::GetDataFolderPath();
    analytics.tls = options;
    parts.analyticsService = std::make_unique<Ga4AnalyticsService>(Ga4Configuration::FromSettings(parts.settings), std::move(analytics));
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
