#pragma once

#include "platform/event.h"
#include "platform/frame_loop.h"
#include "platform/http.h"
#include "content/gallery_image_sizes.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace orvane {

class ConnectionUtility;
class ContentModel;
class ImageBatchLoader;
class Texture;
struct ImageLoadResult;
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
    // Fetches the gallery's images, at most three at a time, through its own file cache.
    ImageBatchLoader* _ImageLoader = nullptr;

    Event<> OnContentLoaded;
    Event<> OnGalleryImagesLoaded;
    LoadProgressEvent OnLoadProgress;
    // Raised when a first start finds neither the service nor a cached manifest.
    Event<> OnConnectionFailure;

    void Init();
    void LoadManifest();
    void LoadGalleryManifest();
    // Downloads one image per gallery asset; progress per image, then OnGalleryImagesLoaded. Each
    // call starts a batch of its own, whatever is still running. Returns at once.
    void LoadImages();

    class ContentModel& ContentModel() const { return *_Model; }
    const std::string& BaseURL() const { return _BaseURL; }

    int m_MaxCacheFilesPerFolder = 100;
    // The sizes the grid's (and the pages') pictures are fetched at; the gallery sets them from its
    // cells and the screen before the download.
    GalleryImageSizes ImageSizes;
    // How long each request of this controller (a manifest page, an image) may take before it
    // counts as a network failure; tests shorten it.
    std::chrono::milliseconds RequestTimeout { 30'000 };

private:
    // Tests reach the version steps, which no flow of the app calls.
    friend struct ContentControllerImageSteps;

    std::vector<std::string> _GetImagePaths() const;
    // Files the image under its asset at once, so the batch itself holds no picture.
    void _OnProgress(const std::vector<std::string>& assetIds, const ImageLoadResult& result);
    // `assetIds` are the identifiers of the batch's positions, taken when it started, so that a
    // batch files its textures under the assets it asked for.
    void _OnComplete(const std::vector<std::string>& assetIds, std::vector<std::shared_ptr<const Texture>> results);
    void _SaveLatestImageVersions();
    bool _IsUpdated(const std::string& id) const;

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
    // Image callbacks hold it weakly: a batch that ends after the controller is gone calls nothing.
    std::shared_ptr<bool> _Alive = std::make_shared<bool>(true);
    Jitter _Jitter;
};

}
