/*
 * Loads the about and gallery manifests, from the service or else from cached copies, into the
 * content model, then starts the gallery's image downloads on request. Init must run first, as it
 * settles the service address and the locale setting. A load then settles the locale, seeds from
 * the snapshot, fetches both manifests and applies them in turn, about before gallery. Two
 * ManifestKind tables steer one shared coroutine: each names its parser and the step that follows
 * success. Progress, completion and failure reach the rest of the app through events.
 */
#include "content/content_controller.h"

#include "content/about_manifest_parse.h"
#include "content/content_locale.h"
#include "content/content_model.h"
#include "content/content_snapshot.h"
#include "content/contentful_constants.h"
#include "content/file_utility.h"
#include "content/connection_utility.h"
#include "content/gallery_image_addresses.h"
#include "content/gallery_images.h"
#include "content/gallery_manifest_parse.h"
#include "content/manifest_fetcher.h"
#include "content/image_versions.h"
#include "platform/core/frame_loop.h"
#include "platform/kinds/http.h"
#include "platform/core/log.h"
#include "platform/kinds/services.h"
#include "platform/core/settings.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <utility>

namespace orvane {

namespace {

// Response bodies go to the debug log; a very large one is cut there, never in the cache.
constexpr std::size_t LOGGED_BODY_LIMIT = 64 * 1024;

std::string LoggedBody(const std::string& body)
{
    // A body of exactly 65,536 bytes is logged whole; one byte more and it is cut, with its full
    // size appended.
    if (body.size() <= LOGGED_BODY_LIMIT)
        return body;
    return body.substr(0, LOGGED_BODY_LIMIT) + "... (" + std::to_string(body.size()) + " bytes in all)";
}

}

ContentController::ContentController(Services& services, FileUtility& files)
    : _Services(services)
    , _Files(files)
    , _Fetcher(services, _Contentful)
{
}

std::string ContentController::_DataFile(std::string_view name) const { return _Files.GetDataFolderPath() + std::string(name); }

ContentController::~ContentController() = default;

void ContentController::Init()
{
    _Model->Init(_Files);
    if (_Services.settings.Get(Settings::CONTENT_BASE_URL).empty()) {
        DebugLog::Info("No content service is set: the content is the snapshot's and the cache's");
        if (auto problem = _Contentful.ConfigureWithoutService(_Services.settings))
            DebugLog::Warning("Content settings: " + *problem);
    } else if (auto problem = _Contentful.Configure(_Services.settings)) {
        DebugLog::Warning("Content service settings: " + *problem);
    }
    // An empty _BaseURL stands for "no service" from here on; the gallery images below are set up
    // by the same test, and then use stored copies only.
    _BaseURL = _Contentful.CONTENTFUL_BASE_URL().empty() ? std::string() : _Contentful.EntriesUrl();
    if (_GalleryImages) {
        _GalleryImages->SetServiceBaseUrl(_BaseURL.empty() ? std::string(GalleryImageSizes::EVERY_HOST) : _BaseURL);
        _GalleryImages->SetStoredCopiesOnly(_BaseURL.empty());
    }
    // Three outcomes: AUTO is put off to _BeginLoad, since it needs the space's list of locales; a
    // valid code is taken at once; an empty setting leaves _Locale as it is, without a warning.
    auto locale = _Services.settings.Get(Settings::CONTENT_LOCALE);
    if (locale == ContentLocale::AUTO)
        _LocaleChoice = LocaleChoice::FromSystem;
    else if (ContentLocale::IsCode(locale))
        _Locale = locale;
    else if (!locale.empty())
        DebugLog::Warning("content.locale '" + locale.substr(0, 40) + "' is not a locale code; the space's default locale is used");
}

void ContentController::LoadManifest() { _Services.loop.Start(_BeginLoad()); }

// Settles everything that depends on the locale before any manifest is asked for, because _Locale
// goes into both the request address and the cache file name. Changing it between the two would
// store one language's answer under another's name.
Routine ContentController::_BeginLoad()
{
    if (_LocaleChoice == LocaleChoice::FromSystem) {
        auto system = ContentLocale::FromEnvironment();
        // The space's list comes from the service, else from the copy kept the last time.
        auto fetch = co_await *_Fetcher.Fetch(_Contentful.LocalesUrl(), RequestTimeout);
        auto cache = _DataFile(ContentLocale::LOCALES_FILE);
        std::optional<std::vector<std::string>> codes;
        // The list is parsed inside the condition, so an answer that arrives but does not parse
        // also falls through to the kept copy, and is not saved over it.
        if (fetch.outcome == ManifestFetch::Outcome::Ok && (codes = ContentLocale::ParseLocales(fetch.body))) {
            _Files.SaveFile(cache, fetch.body);
        } else if (FileUtility::FileExists(cache)) {
            if (auto cached = FileUtility::LoadJSON(cache))
                codes = ContentLocale::ParseLocales(cached.Text);
        }
        if (codes) {
            _Locale = ContentLocale::Match(system, *codes);
            // Marked resolved only when a list was found. Otherwise the choice stays FromSystem,
            // and the next LoadManifest tries again.
            _LocaleChoice = LocaleChoice::Resolved;
        }
        DebugLog::Info("Content locale for the system's " + (system.empty() ? std::string("(none)") : system) + ": "
            + (_Locale.empty() ? std::string("the space's default") : _Locale));
    }
    OnLocaleChosen.Raise(_Locale);
    _SeedFromSnapshot();
    // Both manifests are asked for at once: Home waits for the two, and one round trip is shorter
    // than two in a row. The gallery's answer is still taken up after the about manifest's.
    auto about = _FetchManifest(ABOUT_MANIFEST, _BaseURL);
    // Kept in the member until the about manifest has been applied and _StartGalleryLoad collects
    // it.
    _GalleryPrefetch = _FetchManifest(GALLERY_MANIFEST, _BaseURL);
    _Services.loop.Start(_LoadManifestOf(ABOUT_MANIFEST, std::move(about)));
}

void ContentController::_SeedFromSnapshot()
{
    auto snapshot = _Services.settings.Get(Settings::CONTENT_SNAPSHOT);
    // The order of the tests matters: with no snapshot set, the flag is left alone. Once one is
    // set, it is tried a single time per controller, whatever the result.
    if (snapshot.empty() || std::exchange(_SnapshotTried, true))
        return;
    const auto manifests = _ManifestFiles();
    auto seeding = ContentSnapshot::Seed(snapshot, { _Files.GetDataFolderPath(), _Files.GetCacheFolderPath() }, manifests[0], manifests[1],
        _Contentful.SPACE_ID(), _Locale);
    DebugLog::Info("Content snapshot " + snapshot + ": " + std::string(ContentSnapshot::SeedingText(seeding)));
}

std::string ContentController::_CacheFileOf(const ManifestKind& kind) const { return _DataFile(ContentLocale::CacheFile(kind.cacheFile, _Locale)); }

// The about file comes first and the gallery file second; _SeedFromSnapshot relies on that order
// when it passes them by index. The first character of each name is dropped here, whereas
// _CacheFileOf keeps it, since _DataFile joins folder and name without adding a separator.
std::vector<std::string> ContentController::_ManifestFiles() const
{
    std::vector<std::string> files;
    for (const auto* kind : { &ABOUT_MANIFEST, &GALLERY_MANIFEST })
        files.push_back(ContentLocale::CacheFile(kind->cacheFile, _Locale).substr(1));
    return files;
}

std::vector<std::string> ContentController::SnapshotFiles() const
{
    auto files = _ManifestFiles();
    if (_GalleryImages)
        for (auto& file : _GalleryImages->GridCacheFiles())
            files.push_back(std::move(file));
    return files;
}

void ContentController::LoadGalleryManifest()
{
    // Drops any answer still held from an earlier load, so that this call sends a request of its
    // own.
    _GalleryPrefetch.reset();
    _StartGalleryLoad();
}

// The last two fields link the load together: apply parses and stores a body, and then runs once
// that has worked. About goes on to the gallery load, and the gallery raises OnContentLoaded. An
// empty received line, as the gallery has, means nothing is logged for it.
const ContentController::ManifestKind ContentController::ABOUT_MANIFEST { ContentfulConstants::ABOUT_CONTENT_TYPE, FileUtility::MANIFEST_FILE,
    "about manifest", "About manifest", "Entries parsed:", &ContentController::_Apply<AboutManifestParse>, &ContentController::_StartGalleryLoad };
const ContentController::ManifestKind ContentController::GALLERY_MANIFEST { ContentfulConstants::GALLERY_CONTENT_TYPE,
    FileUtility::GALLERY_MANIFEST_FILE, "gallery manifest", "Gallery manifest", "", &ContentController::_Apply<GalleryManifestParse>,
    &ContentController::_RaiseContentLoaded };

// Starts the request and returns its pending answer without waiting. With the locale "de" the
// address ends in "&locale=de"; with none chosen the parameter is left out.
std::shared_ptr<Pending<ManifestFetch>> ContentController::_FetchManifest(const ManifestKind& kind, const std::string& url)
{
    // A stable order, so that the pages of one load do not shift under it when content is published.
    std::string address = url + "?content_type=" + std::string(kind.contentType) + "&order=sys.createdAt,sys.id";
    if (!_Locale.empty())
        address += "&locale=" + _Locale;
    return _Fetcher.Fetch(std::move(address), RequestTimeout);
}

// Tries the service's answer, then the cached copy, and raises OnConnectionFailure when neither
// can be used. The next step runs only after a success, so a failed about manifest also ends the
// chain before the gallery is applied. The kind is held by reference across the wait, which works
// because both kinds are static.
Routine ContentController::_LoadManifestOf(const ManifestKind& kind, std::shared_ptr<Pending<ManifestFetch>> pending)
{
    auto fetch = co_await *pending;
    DebugLog::Info(fetch.url);
    if (fetch.outcome == ManifestFetch::Outcome::Ok) {
        DebugLog::Debug(LoggedBody(fetch.body));
        if (!kind.receivedLine.empty())
            DebugLog::Info(std::string(kind.receivedLine));
        if ((this->*kind.apply)(kind, fetch.body, Save::Yes)) {
            (this->*kind.then)();
            co_return;
        }
        DebugLog::Warning("The " + std::string(kind.name) + " could not be used; reading the cached copy");
    } else if (fetch.outcome == ManifestFetch::Outcome::TooLarge) {
        DebugLog::Warning("The " + std::string(kind.name) + " is larger than the " + std::to_string(FileUtility::MAX_CACHE_FILE_BYTES)
            + " bytes a cached manifest may hold (" + fetch.error + "); it is not used, reading the cached copy");
    } else {
        DebugLog::Info(fetch.error);
    }
    auto cache = _CacheFileOf(kind);
    if (FileUtility::FileExists(cache)) {
        auto cached = FileUtility::LoadJSON(cache);
        // The cached copy is read, never written back: it is already what the cache holds.
        if (cached && (this->*kind.apply)(kind, cached.Text, Save::No)) {
            (this->*kind.then)();
            co_return;
        }
        DebugLog::Warning("The cached " + std::string(kind.name) + " cannot be used: " + (cached ? std::string("it does not parse") : cached.Status.Detail));
    } else if (std::error_code error; std::filesystem::exists(cache, error)) {
        // Reached when something other than a regular file sits at the cache path. A cache that is
        // simply absent gets no warning.
        DebugLog::Warning("The cached " + std::string(kind.name) + " cannot be used: " + cache + " is not a file");
    }
    OnConnectionFailure.Raise();
}

// Instantiated once per parser and reached through the kind's apply pointer. False means the body
// did not parse, and then neither the cache nor the model has been touched.
template <typename Parser>
bool ContentController::_Apply(const ManifestKind& kind, const std::string& body, Save save)
{
    auto manifest = Parser::Parse(body);
    if (!manifest) {
        DebugLog::Warning(std::string(kind.title) + ": " + manifest.Failure().Text());
        return false;
    }
    // Saved only once it has parsed, so a bad answer never replaces a good cache.
    if (save == Save::Yes)
        _Files.SaveFile(_CacheFileOf(kind), body);
    manifest->WriteParseLog();
    // ApplyTo consumes the manifest, so the parse log has to be written before it.
    std::move(*manifest).ApplyTo(*_Model);
    return true;
}

void ContentController::_StartGalleryLoad()
{
    // The answer asked for beside the about manifest's, when this load asked for one.
    auto fetch = std::exchange(_GalleryPrefetch, nullptr);
    if (!fetch)
        fetch = _FetchManifest(GALLERY_MANIFEST, _BaseURL);
    _Services.loop.Start(_LoadManifestOf(GALLERY_MANIFEST, std::move(fetch)));
}

void ContentController::_RaiseContentLoaded() { OnContentLoaded.Raise(); }

void ContentController::LoadImages()
{
    _ImagePaths = _GetImagePaths();
    if (_ImagePaths.empty()) {
        DebugLog::Warning("Url or file path is empty! Please add complete image link or local path in the ImageUrls list first.");
        return;
    }
    if (!_GalleryImages || !_GalleryImages->HasLoader()) {
        DebugLog::Warning("No image loader is set; the gallery images cannot be downloaded");
        return;
    }
    // The callbacks hold a bare this and may run after the controller is gone. Each one first
    // locks this weak pointer, which fails once _Alive has been released.
    std::weak_ptr<bool> alive = _Alive;
    // Uses the last known answer rather than waiting for a new probe. Without a connection utility
    // the network is taken as reachable.
    const bool offline = _ConnectionUtility && !_ConnectionUtility->IsConnected();
    _GalleryImages->LoadGrid(
        _ImagePaths, offline ? GalleryImages::Network::Unreachable : GalleryImages::Network::Reachable,
        [this, alive](float progress) {
            if (alive.lock())
                _OnProgress(progress);
        },
        [this, alive] {
            if (alive.lock())
                _OnComplete();
        });
    // Asked after the grid load has started, so its answer does not affect the choice made above;
    // it is reported through OnConnectionCheck.
    if (_ConnectionUtility)
        _ConnectionUtility->PingConnection();
}

// Gives one address per asset, in the model's order, with repeats kept.
std::vector<std::string> ContentController::_GetImagePaths() const
{
    std::vector<std::string> paths;
    for (const auto& asset : _Model->AssetData()) {
        DebugLog::Info("Has newer version");
        paths.push_back(GalleryImageAddresses::Of(asset));
    }
    return paths;
}

void ContentController::_OnProgress(float progress) { OnLoadProgress.Raise(progress); }

void ContentController::_OnComplete() { OnGalleryImagesLoaded.Raise(); }

void ContentController::_SaveLatestImageVersions()
{
    auto versions = ImageVersions::FromAssets(_Model->AssetData());
    // The text must be made before the versions are moved into the model on the next line.
    auto text = ImageVersions::Serialise(versions);
    _Model->SetImageVersionLookup(std::move(versions));
    _Files.SaveFile(_DataFile(FileUtility::IMAGE_VERSION_FILE), std::move(text));
}

bool ContentController::_IsUpdated(const std::string&) const { return true; }

}
