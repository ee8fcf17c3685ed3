#pragma once

#include "platform/core/event.h"
#include "platform/core/frame_loop.h"
#include "platform/kinds/http.h"
#include "content/contentful_constants.h"
#include "content/file_utility.h"
#include "content/gallery_image_sizes.h"

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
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
    // `files`: the data folder and its writer, the scene's.
    ContentController(Services& services, FileUtility& files);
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
    // Raised before each load with the locale the texts are asked in (empty: the space's default),
    // so that the app's own texts can follow the content's language.
    Event<const std::string&> OnLocaleChosen;

    void Init();
    void LoadManifest();
    void LoadGalleryManifest();
    // Downloads one image per gallery asset; progress per image, then OnGalleryImagesLoaded. Each
    // call starts a batch of its own, whatever is still running. Returns at once.
    void LoadImages();
    // Whether the image cache holds every gallery image, so that LoadImages needs no network.
    bool GalleryImagesOnDevice() const;
    // The addresses the grid's download asks and caches, in asset order (sized where the Images
    // API serves them).
    std::vector<std::string> GridImageAddresses() const;

    class ContentModel& ContentModel() const { return *_Model; }
    // The locale every entries request asks for; empty for the space's default (no locale=).
    const std::string& Locale() const { return _Locale; }
    // The endpoint and space it loads from, as configured at Init.
    const ContentfulConstants& Contentful() const { return _Contentful; }
    const std::string& BaseURL() const { return _BaseURL; }
    // Whether the service refused the access token (401) on the last manifest request: trying
    // again soon cannot help until the setting is changed.
    bool AccessRefused() const { return _AccessRefused; }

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
        // TooLarge: over what a cache file may hold, so it could never be read back.
        enum class Outcome { Ok, NetworkError, Refused, Unusable, TooLarge };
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

    // One of the two manifests: what the load asks for, where its cached copy lives, how its body
    // goes into the model, and what follows once it has.
    struct ManifestKind {
        std::string_view contentType;
        std::string_view cacheFile;
        // For the log: "about manifest" within a sentence, "About manifest" before a parse failure.
        std::string_view name;
        std::string_view title;
        // Logged when the service's body is taken up, before it is parsed; may be empty.
        std::string_view receivedLine;
        bool (ContentController::*apply)(const ManifestKind& kind, const std::string& body, Save save);
        void (ContentController::*then)();
    };
    static const ManifestKind ABOUT_MANIFEST;
    static const ManifestKind GALLERY_MANIFEST;

    // Before the first manifest load: the locale (content.locale "auto" asks the space which it
    // has), then the data folder seeded from a content snapshot when it has no cache.
    Routine _BeginLoad();
    void _SeedFromSnapshot();
    std::string _CacheFileOf(const ManifestKind& kind) const;
    // The load of either manifest: the service's answer, or else the cached copy, or else
    // OnConnectionFailure. Only a body that parsed is applied, and only a fresh one is saved.
    Routine _LoadManifestOf(const ManifestKind& kind, std::string url);
    template <typename Parser>
    bool _Apply(const ManifestKind& kind, const std::string& body, Save save);
    void _StartGalleryLoad();
    void _RaiseContentLoaded();
    HttpRequest _ManifestRequest(const std::string& url) const;
    std::shared_ptr<Pending<ManifestFetch>> _Fetch(std::string url);
    Routine _FetchPages(std::string url, std::shared_ptr<Pending<ManifestFetch>> result);

    std::string _DataFile(std::string_view name) const;

    Services& _Services;
    FileUtility& _Files;
    ContentfulConstants _Contentful;
    std::string _BaseURL;
    std::string _Locale;
    enum class LocaleChoice { Fixed, FromSystem, Resolved };
    LocaleChoice _LocaleChoice = LocaleChoice::Fixed;
    bool _SnapshotTried = false;
    bool _AccessRefused = false;
    bool _ImagesLoaded = false;
    std::vector<std::string> _ImagePaths;
    // Image callbacks hold it weakly: a batch that ends after the controller is gone calls nothing.
    std::shared_ptr<bool> _Alive = std::make_shared<bool>(true);
    Jitter _Jitter;
};

}
