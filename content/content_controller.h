#pragma once

#include "platform/event.h"

#include <memory>
#include <string>
#include <vector>

namespace orvane {

class ConnectionUtility;
class ContentModel;
class Routine;
struct Services;

// Progress of an image batch, 0 to 1.
using LoadProgressEvent = Event<float>;

// Talks to the content service: loads the about manifest and then the gallery manifest into the
// content model, falling back to the cached copies when the service cannot be reached.
class ContentController {
public:
    explicit ContentController(Services& services);
    ~ContentController();

    // Scene references.
    class ContentModel* _Model = nullptr;
    class ConnectionUtility* _ConnectionUtility = nullptr;

    Event<> OnContentLoaded;
    Event<> OnGalleryImagesLoaded;
    LoadProgressEvent OnLoadProgress;
    // Raised when a first start finds neither the service nor a cached manifest.
    Event<> OnConnectionFailure;

    void Init();
    void LoadManifest();
    void LoadGalleryManifest();

    class ContentModel& ContentModel() const { return *_Model; }
    const std::string& BaseURL() const { return _BaseURL; }

    int m_MaxCacheFilesPerFolder = 100;

private:
    Routine _LoadManifest(std::string url);
    Routine _LoadGalleryManifest(std::string url);

    Services& _Services;
    std::string _BaseURL;
    bool _ImagesLoaded = false;
    std::vector<std::string> _ImagePaths;
};

}
