/*
 * Creates the scene's content, gallery, connection and analytics objects and links them with
 * references and raw pointers to one another. parts.services, parts.fileUtility and
 * parts.analyticsService are dereferenced here, so they must be filled before this runs.
 */
#include "scene/scene_builders.h"

namespace orvane {

void BuildServices(Scene::Parts& parts)
{
    auto& services = *parts.services;
    parts.contentModel = std::make_unique<ContentModel>();
    parts.galleryImages = std::make_unique<GalleryImages>(*parts.contentModel);
    parts.connectionUtility = std::make_unique<ConnectionUtility>(services);
    // An empty setting leaves _ServiceURL as the constructor set it.
    if (auto url = parts.settings.Get(Settings::CONNECTIVITY_URL); !url.empty())
        parts.connectionUtility->_ServiceURL = url;
    parts.contentController = std::make_unique<ContentController>(services, *parts.fileUtility);
    parts.contentController->_Model = parts.contentModel.get();
    parts.contentController->_ConnectionUtility = parts.connectionUtility.get();
    parts.contentController->_GalleryImages = parts.galleryImages.get();
    parts.contentController->RequestTimeout = parts.options.requestTimeout;
    parts.connectionUtility->RequestTimeout = parts.options.requestTimeout;
    parts.galleryImages->SetRequestTimeout(parts.options.requestTimeout);
    // The handler keeps a reference to parts, so parts must outlive the controller's use of this
    // event.
    parts.contentController->OnLocaleChosen.Subscribe([&parts](const std::string& locale) { parts.messages.SetLocale(locale); });
    parts.analyticsController = std::make_unique<AnalyticsController>(*parts.analyticsService);
}

}
