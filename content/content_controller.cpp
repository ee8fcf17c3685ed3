#include "content/content_controller.h"

#include "content/about_manifest_parse.h"
#include "content/content_error_response.h"
#include "content/content_model.h"
#include "content/contentful_constants.h"
#include "content/file_utility.h"
#include "content/connection_utility.h"
#include "content/gallery_manifest_parse.h"
#include "content/image_versions.h"
#include "content/manifest_pages.h"
#include "platform/frame_loop.h"
#include "platform/http.h"
#include "platform/image_loader.h"
#include "platform/log.h"
#include "platform/services.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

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

std::string DataFile(std::string_view name) { return FileUtility::GetDataFolderPath() + std::string(name); }

}

ContentController::ContentController(Services& services)
    : _Services(services)
{
}

ContentController::~ContentController() = default;

void ContentController::Init()
{
    _Model->Init();
    if (auto problem = ContentfulConstants::Configure(_Services.settings))
        DebugLog::Warning("Content service settings: " + *problem);
    _BaseURL = ContentfulConstants::EntriesUrl();
}

void ContentController::LoadManifest() { _Services.loop.Start(_LoadManifest(_BaseURL)); }

void ContentController::LoadGalleryManifest() { _Services.loop.Start(_LoadGalleryManifest(_BaseURL)); }

HttpRequest ContentController::_ManifestRequest(const std::string& url) const
{
    HttpRequest request;
    request.url = url;
    request.totalTimeout = RequestTimeout;
    request.connectTimeout = std::min(request.connectTimeout, RequestTimeout);
    // The token travels in a header, so no address that is logged or kept ever holds it.
    if (!ContentfulConstants::ACCESS_TOKEN().empty())
        request.headers.emplace_back("Authorization", "Bearer " + ContentfulConstants::ACCESS_TOKEN());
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
    std::string pageUrl = url;
    for (int page = 0; page < MAX_PAGES; ++page) {
        HttpResponse response;
        for (int attempt = 0;; ++attempt) {
            auto pending = std::make_shared<Pending<HttpResponse>>();
            _Services.http.Send(_ManifestRequest(pageUrl), [pending](HttpResponse r) { pending->Set(std::move(r)); });
            response = co_await *pending;
            if (response.status != 429 || attempt == RATE_LIMIT_RETRIES)
                break;
            double reset = std::atof(response.headers["x-contentful-ratelimit-reset"].c_str());
            double wait = std::clamp(reset, 1.0, RATE_LIMIT_WAIT_CAP) + 0.25 * _Jitter.Next();
            DebugLog::Info("Rate limited by the content service, trying again in " + std::to_string(static_cast<int>(wait)) + " s: "
                + ContentErrorResponse::Describe(response.status, response.body));
            co_await _Services.loop.WaitSeconds(wait);
        }
        if (response.isNetworkError) {
            result->Set({ ManifestFetch::Outcome::NetworkError, url, {}, response.error });
            co_return;
        }
        if (response.isHttpError || response.status >= 400) {
            result->Set({ ManifestFetch::Outcome::Refused, url, {}, ContentErrorResponse::Describe(response.status, response.body) });
            co_return;
        }
        auto read = ManifestPages::ReadPage(response.body);
        if (!read) {
            result->Set({ ManifestFetch::Outcome::Unusable, url, {}, "the response is not a manifest: " + read.Failure().Text() });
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
    result->Set({ ManifestFetch::Outcome::Ok, url, std::move(*merged), {} });
}

Routine ContentController::_LoadManifest(std::string url)
{
    auto fetch = co_await *_Fetch(url + "?content_type=" + std::string(ContentfulConstants::ABOUT_CONTENT_TYPE));
    DebugLog::Info(fetch.url);
    if (fetch.outcome == ManifestFetch::Outcome::Ok) {
        DebugLog::Debug(LoggedBody(fetch.body));
        DebugLog::Info("Entries parsed:");
        if (_ParseManifest(fetch.body))
            co_return;
        DebugLog::Warning("The about manifest could not be used; reading the cached copy");
    } else {
        DebugLog::Info(fetch.error);
    }
    auto cache = DataFile(FileUtility::MANIFEST_FILE);
    if (FileUtility::FileExists(cache)) {
        auto cached = FileUtility::LoadJSON(cache);
        if (cached && _ParseManifest(cached.Text))
            co_return;
        DebugLog::Warning("The cached about manifest cannot be used: " + (cached ? std::string("it does not parse") : cached.Status.Detail));
    } else if (std::error_code error; std::filesystem::exists(cache, error)) {
        DebugLog::Warning("The cached about manifest cannot be used: " + cache + " is not a file");
    }
    OnConnectionFailure.Raise();
}

bool ContentController::_ParseManifest(const std::string& rawData)
{
    auto manifest = AboutManifestParse::Parse(rawData);
    if (!manifest) {
        DebugLog::Warning("About manifest: " + manifest.Failure().Text());
        return false;
    }
    // Saved only once it has parsed, so a bad answer never replaces a good cache.
    FileUtility::SaveFile(DataFile(FileUtility::MANIFEST_FILE), rawData);
    manifest->WriteParseLog();
    std::move(*manifest).ApplyTo(*_Model);
    _Services.loop.Start(_LoadGalleryManifest(_BaseURL));
    return true;
}

Routine ContentController::_LoadGalleryManifest(std::string url)
{
    auto fetch = co_await *_Fetch(url + "?content_type=" + std::string(ContentfulConstants::GALLERY_CONTENT_TYPE));
    DebugLog::Info(fetch.url);
    if (fetch.outcome == ManifestFetch::Outcome::Ok) {
        DebugLog::Debug(LoggedBody(fetch.body));
        if (_ParseGallery(fetch.body, Save::Yes))
            co_return;
        DebugLog::Warning("The gallery manifest could not be used; reading the cached copy");
    } else {
        DebugLog::Info(fetch.error);
    }
    auto cache = DataFile(FileUtility::GALLERY_MANIFEST_FILE);
    if (FileUtility::FileExists(cache)) {
        auto cached = FileUtility::LoadJSON(cache);
        if (cached && _ParseGallery(cached.Text, Save::No))
            co_return;
        DebugLog::Warning("The cached gallery manifest cannot be used: " + (cached ? std::string("it does not parse") : cached.Status.Detail));
    } else if (std::error_code error; std::filesystem::exists(cache, error)) {
        DebugLog::Warning("The cached gallery manifest cannot be used: " + cache + " is not a file");
    }
    OnConnectionFailure.Raise();
}

bool ContentController::_ParseGallery(const std::string& body, Save save)
{
    auto gallery = GalleryManifestParse::Parse(body);
    if (!gallery) {
        DebugLog::Warning("Gallery manifest: " + gallery.Failure().Text());
        return false;
    }
    if (save == Save::Yes)
        FileUtility::SaveFile(DataFile(FileUtility::GALLERY_MANIFEST_FILE), body);
    gallery->WriteParseLog();
    std::move(*gallery).ApplyTo(*_Model);
    OnContentLoaded.Raise();
    return true;
}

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
    ImageBatchSettings settings;
    settings.maxInFlight = 3;
    settings.useCache = true;
    settings.maxCacheAge = std::chrono::seconds(86400);
    settings.timeout = RequestTimeout;
    std::vector<std::string> assetIds;
    assetIds.reserve(_Model->AssetData().size());
    for (const auto& asset : _Model->AssetData())
        assetIds.push_back(asset.Id);
    std::weak_ptr<bool> alive = _Alive;
    _ImageLoader->LoadBatch(
        _ImagePaths, settings,
        [this, alive](const ImageLoadResult& result) {
            if (alive.lock())
                _OnProgress(result);
        },
        [this, alive, assetIds = std::move(assetIds)](std::vector<std::shared_ptr<const Texture>> textures) {
            if (alive.lock())
                _OnComplete(assetIds, std::move(textures));
        });
    if (_ConnectionUtility)
        _ConnectionUtility->PingConnection();
}

std::vector<std::string> ContentController::_GetImagePaths() const
{
    std::vector<std::string> paths;
    for (const auto& asset : _Model->AssetData()) {
        DebugLog::Info("Has newer version");
        paths.push_back("https:" + asset.FileName);
    }
    return paths;
}

void ContentController::_OnProgress(const ImageLoadResult& result) { OnLoadProgress.Raise(result.progress); }

void ContentController::_OnComplete(const std::vector<std::string>& assetIds, std::vector<std::shared_ptr<const Texture>> results)
{
    auto& lookup = _Model->TextureLookup();
    for (std::size_t position = 0; position < results.size() && position < assetIds.size(); ++position) {
        // The loader hands a placeholder for an image it could not load; a missing one gets it too,
        // so every asset of the batch has a texture to show.
        auto texture = results[position] ? results[position] : Texture::Placeholder();
        lookup.insert_or_assign(assetIds[position], std::move(texture));
    }
    results.clear();
    OnGalleryImagesLoaded.Raise();
}

void ContentController::_SaveLatestImageVersions()
{
    auto versions = ImageVersions::FromAssets(_Model->AssetData());
    auto text = ImageVersions::Serialise(versions);
    _Model->SetImageVersionLookup(std::move(versions));
    FileUtility::SaveFile(DataFile(FileUtility::IMAGE_VERSION_FILE), std::move(text));
}

bool ContentController::_IsUpdated(const std::string&) const { return true; }

}
