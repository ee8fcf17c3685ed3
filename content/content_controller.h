#pragma once

#include "platform/core/event.h"
#include "platform/core/frame_loop.h"
#include "content/contentful_constants.h"
#include "content/file_utility.h"
#include "content/manifest_fetcher.h"

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

class ConnectionUtility;
class ContentModel;
class GalleryImages;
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
    // Fetches and files the gallery's images, at most three at a time, through its own file cache.
    class GalleryImages* _GalleryImages = nullptr;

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

    class ContentModel& ContentModel() const { return *_Model; }
    // The gallery's pictures: their sizes, the grid's addresses, whether the device holds them.
    class GalleryImages& GalleryImages() const { return *_GalleryImages; }
    // The files of the loaded content, named relative to the data folder: the two manifests' cache
    // files of the locale first, then the files the image cache keeps the grid's pictures in. What
    // a content snapshot holds.
    std::vector<std::string> SnapshotFiles() const;
    // The locale every entries request asks for; empty for the space's default (no locale=).
    const std::string& Locale() const { return _Locale; }
    // The endpoint and space it loads from, as configured at Init.
    const ContentfulConstants& Contentful() const { return _Contentful; }
    const std::string& BaseURL() const { return _BaseURL; }
    // Whether the service refused the access token (401) on the last manifest request: trying
    // again soon cannot help until the setting is changed.
    bool AccessRefused() const { return _Fetcher.AccessRefused(); }

    int m_MaxCacheFilesPerFolder = 100;
    // How long each manifest request may take before it counts as a network failure; tests shorten
    // it (the gallery's pictures have their own, GalleryImages::SetRequestTimeout).
    std::chrono::milliseconds RequestTimeout { 30'000 };

private:
    // Tests reach the version steps, which no flow of the app calls.
    friend struct ContentControllerImageSteps;

    std::vector<std::string> _GetImagePaths() const;
    // The batch's callbacks; the gallery's images have filed each picture under its asset by then.
    void _OnProgress(float progress);
    void _OnComplete();
    void _SaveLatestImageVersions();
    bool _IsUpdated(const std::string& id) const;

    enum class Save { No, Yes };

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
    // The manifests' cache files of the locale, relative to the data folder: about, then gallery.
    std::vector<std::string> _ManifestFiles() const;
    // Asks the service at `url` for one manifest, in the locale chosen.
    std::shared_ptr<Pending<ManifestFetch>> _FetchManifest(const ManifestKind& kind, const std::string& url);
    // The load of either manifest: the service's answer, or else the cached copy, or else
    // OnConnectionFailure. Only a body that parsed is applied, and only a fresh one is saved.
    Routine _LoadManifestOf(const ManifestKind& kind, std::shared_ptr<Pending<ManifestFetch>> pending);
    template <typename Parser>
    bool _Apply(const ManifestKind& kind, const std::string& body, Save save);
    void _StartGalleryLoad();
    void _RaiseContentLoaded();

    std::string _DataFile(std::string_view name) const;

    Services& _Services;
    FileUtility& _Files;
    ContentfulConstants _Contentful;
    // After _Contentful: its requests carry the token the constants hold.
    ManifestFetcher _Fetcher;
    // The gallery manifest's answer, asked for with the about manifest's and taken up after it.
    std::shared_ptr<Pending<ManifestFetch>> _GalleryPrefetch;
    std::string _BaseURL;
    std::string _Locale;
    enum class LocaleChoice { Fixed, FromSystem, Resolved };
    LocaleChoice _LocaleChoice = LocaleChoice::Fixed;
    bool _SnapshotTried = false;
    bool _ImagesLoaded = false;
    std::vector<std::string> _ImagePaths;
    // Image callbacks hold it weakly: a batch that ends after the controller is gone calls nothing.
    std::shared_ptr<bool> _Alive = std::make_shared<bool>(true);
};

}
