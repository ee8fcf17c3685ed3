/*
 * Gives a run that names no content service a local one to read from. A space is loaded or
 * generated, moved into a service, and once that has started its addresses and keys are written
 * into the scene options. The scene must therefore be created from the options afterwards.
 */
#include "driver/demo_content.h"

#include "platform/core/log.h"
#include "scene/scene.h"
#include "tools/content-service/content_service.h"
#include "tools/content-service/synthetic_space.h"

namespace orvane {

bool NeedsDemoContent(const SceneOptions& options) { return options.settings.Get(Settings::CONTENT_BASE_URL).empty(); }

std::shared_ptr<ContentService> ServeDemoContent(SceneOptions& options, const std::filesystem::path& demoDir)
{
    std::string error;
    auto space = ContentSpace::Load(demoDir, error);
    if (!space) {
        DebugLog::Warning("Demo space " + demoDir.string() + " cannot be read (" + error + "); serving a generated gallery");
        // Whichever way it is made, the space holds a value before it is dereferenced below.
        space = SyntheticSpace::Make({});
    }
    auto service = std::make_shared<ContentService>(std::move(*space));
    // Zero means failure here; the options are still untouched at this point.
    if (service->Start() == 0) {
        DebugLog::Warning("The demo content service could not start");
        return nullptr;
    }
    auto& settings = options.settings;
    settings.Set(Settings::CONTENT_BASE_URL, service->BaseUrl());
    settings.Set(Settings::CONTENT_SPACE_ID, service->Space().SpaceId);
    settings.Set(Settings::CONTENT_ACCESS_TOKEN, service->Space().AccessToken);
    settings.Set(Settings::CONNECTIVITY_URL, service->ProbeUrl());
    // The endpoint decides for all three: one already set keeps its own app id and secret.
    if (!settings.Has(Settings::ANALYTICS_ENDPOINT)) {
        settings.Set(Settings::ANALYTICS_ENDPOINT, service->EndpointUrl());
        settings.Set(Settings::ANALYTICS_FIREBASE_APP_ID, service->FirebaseAppId());
        settings.Set(Settings::ANALYTICS_API_SECRET, service->ApiSecret());
    }
    // The demo keeps to this machine: unless a trailer was configured, it plays the bundled video.
    if (settings.Get(Settings::FILM_TRAILER_URL) == Settings::Defaults().Get(Settings::FILM_TRAILER_URL))
        settings.Set(Settings::FILM_TRAILER_URL, "file:///star_field_fly_v03.mp4");
    options.trustedCaPem = service->CaPem();
    // Shared ownership: a caller may drop the returned pointer and the service lives on with the
    // options.
    options.keepAlive = service;
    return service;
}

}
