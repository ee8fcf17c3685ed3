#include "content/content_controller.h"

#include "content/about_manifest_parse.h"
#include "content/content_error_response.h"
#include "content/content_locale.h"
#include "content/content_model.h"
#include "content/content_snapshot.h"
#include "content/contentful_constants.h"
#include "content/file_utility.h"
#include "content/connection_utility.h"
#include "content/gallery_image_addresses.h"
#include "content/gallery_manifest_parse.h"
#include "content/image_versions.h"
#include "content/manifest_pages.h"
#include "content/rate_limit_wait.h"
#include "platform/core/frame_loop.h"
#include "platform/kinds/http.h"
#include "platform/kinds/image_loader.h"
#include "platform/core/log.h"
#include "platform/kinds/services.h"
#include "platform/core/settings.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <utility>

namespace orvane {

namespace {

// A rate-limited request is tried again after the service's reset time, this many times at most.
constexpr int RATE_LIMIT_RETRIES = 3;
constexpr double RATE_LIMIT_WAIT_CAP = 10.0;
// A service that pages without end is not followed past this many pages.
constexpr int MAX_PAGES = 200;
// Response bodies go to the debug log; a very large one is cut there, never in the cache.
constexpr std::size_t LOGGED_BODY_LIMIT = 64 * 1024;

std::string LoggedBody(const std::string& body)
{
    if (body.size() <= LOGGED_BODY_LIMIT)
        return body;
    return body.substr(0, LOGGED_BODY_LIMIT) + "... (" + std::to_string(body.size()) + " bytes in all)";
}

}

ContentController::ContentController(Services& services, FileUtility& files)
    : _Services(services)
    , _Files(files)
{
}

std::string ContentController::_DataFile(std::string_view name) const { return _Files.GetDataFolderPath() + std::string(name); }

ContentController::~ContentController() = default;

void ContentController::Init()
{
    _Model->Init(_Files);
    if (auto problem = _Contentful.Configure(_Services.settings))
        DebugLog::Warning("Content service settings: " + *problem);
    _BaseURL = _Contentful.EntriesUrl();
    auto locale = _Services.settings.Get(Settings::CONTENT_LOCALE);
    if (locale == ContentLocale::AUTO)
        _LocaleChoice = LocaleChoice::FromSystem;
    else if (ContentLocale::IsCode(locale))
        _Locale = locale;
    else if (!locale.empty())
        DebugLog::Warning("content.locale '" + locale.substr(0, 40) + "' is not a locale code; the space's default locale is used");
}

void ContentController::LoadManifest() { _Services.loop.Start(_BeginLoad()); }

Routine ContentController::_BeginLoad()
{
    if (_LocaleChoice == LocaleChoice::FromSystem) {
        auto system = ContentLocale::FromEnvironment();
        // The space's list comes from the service, else from the copy kept the last time.
        auto fetch = co_await *_Fetch(_Contentful.LocalesUrl());
        auto cache = _DataFile(ContentLocale::LOCALES_FILE);
        std::optional<std::vector<std::string>> codes;
        if (fetch.outcome == ManifestFetch::Outcome::Ok && (codes = ContentLocale::ParseLocales(fetch.body))) {
            _Files.SaveFile(cache, fetch.body);
        } else if (FileUtility::FileExists(cache)) {
            if (auto cached = FileUtility::LoadJSON(cache))
                codes = ContentLocale::ParseLocales(cached.Text);
        }
        if (codes) {
            _Locale = ContentLocale::Match(system, *codes);
            _LocaleChoice = LocaleChoice::Resolved;
        }
        DebugLog::Info("Content locale for the system's " + (system.empty() ? std::string("(none)") : system) + ": "
            + (_Locale.empty() ? std::string("the space's default") : _Locale));
    }
    OnLocaleChosen.Raise(_Locale);
    _SeedFromSnapshot();
    _Services.loop.Start(_LoadManifestOf(ABOUT_MANIFEST, _BaseURL));
}

void ContentController::_SeedFromSnapshot()
{
    auto snapshot = _Services.settings.Get(Settings::CONTENT_SNAPSHOT);
    if (snapshot.empty() || std::exchange(_SnapshotTried, true))
        return;
    auto seeding = ContentSnapshot::Seed(snapshot, { _Files.GetDataFolderPath(), _Files.GetCacheFolderPath() }, ContentLocale::CacheFile(FileUtility::MANIFEST_FILE, _Locale).substr(1),
        ContentLocale::CacheFile(FileUtility::GALLERY_MANIFEST_FILE, _Locale).substr(1), _Contentful.SPACE_ID(), _Locale);
    DebugLog::Info("Content snapshot " + snapshot + ": " + std::string(ContentSnapshot::SeedingText(seeding)));
}

std::string ContentController::_CacheFileOf(const ManifestKind& kind) const { return _DataFile(ContentLocale::CacheFile(kind.cacheFile, _Locale)); }

void ContentController::LoadGalleryManifest() { _StartGalleryLoad(); }

HttpRequest ContentController::_ManifestRequest(const std::string& url) const
{
    HttpRequest request;
    request.url = url;
    request.totalTimeout = RequestTimeout;
    request.connectTimeout = std::min(request.connectTimeout, RequestTimeout);
    // What is accepted is what may be saved and read back: a larger manifest would replace a good
    // cache with one the next offline start refuses.
    request.maxBodyBytes = FileUtility::MAX_CACHE_FILE_BYTES;
    // The token travels in a header, so no address that is logged or kept ever holds it.
    if (!_Contentful.ACCESS_TOKEN().empty())
        request.headers.emplace_back("Authorization", "Bearer " + _Contentful.ACCESS_TOKEN());
    return request;
}

std::shared_ptr<Pending<ContentController::ManifestFetch>> ContentController::_Fetch(std::string url)
{
    auto result = std::make_shared<Pending<ManifestFetch>>();
    _Services.loop.Start(_FetchPages(std::move(url), result));
    return result;
}

Routine ContentController::_FetchPages(std::string url, std::shared_ptr<Pending<ManifestFetch>> result)
{
    std::vector<std::string> pages;
    std::size_t received = 0;
    std::string pageUrl = url;
    for (int page = 0; page < MAX_PAGES; ++page) {
        HttpResponse response;
        for (int attempt = 0;; ++attempt) {
            auto pending = std::make_shared<Pending<HttpResponse>>();
            _Services.http.Send(_ManifestRequest(pageUrl), [pending](HttpResponse r) { pending->Set(std::move(r)); });
            response = co_await *pending;
            if (response.status != 429 || attempt == RATE_LIMIT_RETRIES)
                break;
            double wait = RateLimitWait(response.headers["x-contentful-ratelimit-reset"], 1.0, RATE_LIMIT_WAIT_CAP) + 0.25 * _Jitter.Next();
            DebugLog::Info("Rate limited by the content service, trying again in " + std::to_string(static_cast<int>(wait)) + " s: "
                + ContentErrorResponse::Describe(response.status, response.body));
            co_await _Services.loop.WaitSeconds(wait);
        }
        if (response.failure == HttpFailure::TooLarge) {
            result->Set({ ManifestFetch::Outcome::TooLarge, url, {}, response.error });
            co_return;
        }
        if (response.IsNetworkError()) {
            result->Set({ ManifestFetch::Outcome::NetworkError, url, {}, response.error });
            co_return;
        }
        _AccessRefused = response.status == 401;
        if (_AccessRefused)
            DebugLog::Error("The content service refused the access token (HTTP status 401): set " + std::string(Settings::CONTENT_ACCESS_TOKEN)
                + " to a Content Delivery API token of space " + _Contentful.SPACE_ID());
        if (response.IsHttpError() || response.status >= 400) {
            result->Set({ ManifestFetch::Outcome::Refused, url, {}, ContentErrorResponse::Describe(response.status, response.body) });
            co_return;
        }
        auto read = ManifestPages::ReadPage(response.body);
        if (!read) {
            result->Set({ ManifestFetch::Outcome::Unusable, url, {}, "the response is not a manifest: " + read.Failure().Text() });
            co_return;
        }
        // The pages together are bounded as one manifest is, before they fill memory.
        received += response.body.size();
        if (received > FileUtility::MAX_CACHE_FILE_BYTES) {
            result->Set({ ManifestFetch::Outcome::TooLarge, url, {},
                "its first " + std::to_string(pages.size() + 1) + " pages hold " + std::to_string(received) + " bytes" });
            co_return;
        }
        pages.push_back(std::move(response.body));
        auto next = read->NextSkip();
        if (!next)
            break;
        pageUrl = url + "&skip=" + std::to_string(*next) + "&limit=" + std::to_string(read->Limit);
    }
    if (pages.size() == 1) {
        result->Set({ ManifestFetch::Outcome::Ok, url, std::move(pages.front()), {} });
        co_return;
    }
    auto merged = ManifestPages::Merge(pages);
    if (!merged) {
        result->Set({ ManifestFetch::Outcome::Unusable, url, {}, "the pages do not merge: " + merged.Failure().Text() });
        co_return;
    }
    if (merged->size() > FileUtility::MAX_CACHE_FILE_BYTES) {
        result->Set({ ManifestFetch::Outcome::TooLarge, url, {},
            "its " + std::to_string(pages.size()) + " pages hold " + std::to_string(merged->size()) + " bytes" });
        co_return;
    }
    result->Set({ ManifestFetch::Outcome::Ok, url, std::move(*merged), {} });
}

const ContentController::ManifestKind ContentController::ABOUT_MANIFEST { ContentfulConstants::ABOUT_CONTENT_TYPE, FileUtility::MANIFEST_FILE,
    "about manifest", "About manifest", "Entries parsed:", &ContentController::_Apply<AboutManifestParse>, &ContentController::_StartGalleryLoad };
const ContentController::ManifestKind ContentController::GALLERY_MANIFEST { ContentfulConstants::GALLERY_CONTENT_TYPE,
    FileUtility::GALLERY_MANIFEST_FILE, "gallery manifest", "Gallery manifest", "", &ContentController::_Apply<GalleryManifestParse>,
    &ContentController::_RaiseContentLoaded };

Routine ContentController::_LoadManifestOf(const ManifestKind& kind, std::string url)
{
    // Built before the co_await: GCC 12 frees a conditional's temporaries in an awaited expression twice.
    // A stable order, so that the pages of one load do not shift under it when content is published.
    std::string address = url + "?content_type=" + std::string(kind.contentType) + "&order=sys.createdAt,sys.id";
    if (!_Locale.empty())
        address += "&locale=" + _Locale;
    auto fetch = co_await *_Fetch(std::move(address));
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
        DebugLog::Warning("The cached " + std::string(kind.name) + " cannot be used: " + cache + " is not a file");
    }
    OnConnectionFailure.Raise();
}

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
    std::move(*manifest).ApplyTo(*_Model);
    return true;
}

void ContentController::_StartGalleryLoad() { _Services.loop.Start(_LoadManifestOf(GALLERY_MANIFEST, _BaseURL)); }

void ContentController::_RaiseContentLoaded() { OnContentLoaded.Raise(); }

void ContentController::LoadImages()
{
    _ImagePaths = _GetImagePaths();
    if (_ImagePaths.empty()) {
        DebugLog::Warning("Url or file path is empty! Please add complete image link or local path in the ImageUrls list first.");
        return;
    }
    if (!_ImageLoader) {
        DebugLog::Warning("No image loader is set; the gallery images cannot be downloaded");
        return;
    }
    ImageBatchSettings settings = GalleryImageSizes::BatchSettings(ImageSizes.grid, ImageSizes.gridFetch, _BaseURL);
    settings.timeout = RequestTimeout;
    settings.offline = _ConnectionUtility && !_ConnectionUtility->IsConnected();
    settings.hold = ImageBatchSettings::Hold::CallerOnly;
    auto assetIds = std::make_shared<std::vector<std::string>>();
    assetIds->reserve(_Model->AssetData().size());
    for (const auto& asset : _Model->AssetData())
        assetIds->push_back(asset.Id);
    std::weak_ptr<bool> alive = _Alive;
    _ImageLoader->LoadBatch(
        _ImagePaths, settings,
        [this, alive, assetIds](const ImageLoadResult& result) {
            if (alive.lock())
                _OnProgress(*assetIds, result);
        },
        [this, alive, assetIds](std::vector<std::shared_ptr<const Texture>> textures) {
            if (alive.lock())
                _OnComplete(*assetIds, std::move(textures));
        });
    if (_ConnectionUtility)
        _ConnectionUtility->PingConnection();
}

bool ContentController::GalleryImagesOnDevice() const
{
    return _ImageLoader && _ImageLoader->HoldsAll(GridImageAddresses());
}

std::vector<std::string> ContentController::GridImageAddresses() const
{
    return GalleryImageSizes::Addresses(GalleryImageAddresses::Of(_Model->AssetData()), ImageSizes.gridFetch, _BaseURL);
}

std::vector<std::string> ContentController::_GetImagePaths() const
{
    std::vector<std::string> paths;
    for (const auto& asset : _Model->AssetData()) {
        DebugLog::Info("Has newer version");
        paths.push_back(GalleryImageAddresses::Of(asset));
    }
    return paths;
}

void ContentController::_OnProgress(const std::vector<std::string>& assetIds, const ImageLoadResult& result)
{
    if (result.position >= 0 && std::size_t(result.position) < assetIds.size())
        _Model->TextureLookup().Insert(assetIds[std::size_t(result.position)], result.texture ? result.texture : Texture::Placeholder());
    OnLoadProgress.Raise(result.progress);
}

void ContentController::_OnComplete(const std::vector<std::string>& assetIds, std::vector<std::shared_ptr<const Texture>> results)
{
    auto& lookup = _Model->TextureLookup();
    // Each picture was filed as it arrived; what the budget has let go since is null here and comes
    // back from the disk cache when its cell is shown. Failed images hold the placeholder.
    for (std::size_t position = 0; position < results.size() && position < assetIds.size(); ++position)
        if (results[position])
            lookup.Insert(assetIds[position], std::move(results[position]));
    results.clear();
    OnGalleryImagesLoaded.Raise();
}

void ContentController::_SaveLatestImageVersions()
{
    auto versions = ImageVersions::FromAssets(_Model->AssetData());
    auto text = ImageVersions::Serialise(versions);
    _Model->SetImageVersionLookup(std::move(versions));
    _Files.SaveFile(_DataFile(FileUtility::IMAGE_VERSION_FILE), std::move(text));
}

bool ContentController::_IsUpdated(const std::string&) const { return true; }

}
