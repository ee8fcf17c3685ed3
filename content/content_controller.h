#pragma once

#include "platform/event.h"
#include "platform/frame_loop.h"
#include "platform/http.h"

#include <memory>
#include <string>
#include <vector>

namespace orvane {

class ConnectionUtility;
class ContentModel;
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
    // One manifest as the service gave it, all its pages merged, or why there is none.
    struct ManifestFetch {
        enum class Outcome { Ok, NetworkError, Refused, Unusable };
        Outcome outcome = Outcome::NetworkError;
        std::string url;
        std::string body;
        std::string error;
    };
    enum class Save { No, Yes };
    // Jitter for the rate-limit waits, the same sequence every run.
    struct Jitter {
        unsigned state = 12345;
        double Next()
        {
            state = state * 1103515245u + 12345u;
            return (state >> 16 & 0x7fff) / 32768.0;
        }
    };

    Routine _LoadManifest(std::string url);
    Routine _LoadGalleryManifest(std::string url);
    bool _ParseManifest(const std::string& rawData);
    bool _ParseGallery(const std::string& body, Save save);
    HttpRequest _ManifestRequest(const std::string& url) const;
    std::shared_ptr<Pending<ManifestFetch>> _Fetch(std::string url);
    Routine _FetchPages(std::string url, std::shared_ptr<Pending<ManifestFetch>> result);

    Services& _Services;
    std::string _BaseURL;
    bool _ImagesLoaded = false;
    std::vector<std::string> _ImagePaths;
    Jitter _Jitter;
};

}
