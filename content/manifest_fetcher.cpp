#include "content/manifest_fetcher.h"

#include "content/content_error_response.h"
#include "content/contentful_constants.h"
#include "content/file_utility.h"
#include "content/manifest_pages.h"
#include "content/rate_limit_wait.h"
#include "platform/core/log.h"
#include "platform/core/settings.h"
#include "platform/kinds/services.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace orvane {

namespace {

// A rate-limited request is tried again after the service's reset time, this many times at most.
constexpr int RATE_LIMIT_RETRIES = 3;
constexpr double RATE_LIMIT_WAIT_CAP = 10.0;
// A service that pages without end is not followed past this many pages.
constexpr int MAX_PAGES = 200;

// The address of one page: `url` asking for the most entries the Content Delivery API gives for
// one request, so a large gallery costs the fewest round trips before Home.
std::string PageUrl(const std::string& url, std::int64_t skip)
{
    std::string page = url + (url.find('?') == std::string::npos ? "?" : "&") + "limit=" + std::to_string(ManifestFetcher::ENTRIES_PER_PAGE);
    if (skip > 0)
        page += "&skip=" + std::to_string(skip);
    return page;
}

}

ManifestFetcher::ManifestFetcher(Services& services, const ContentfulConstants& contentful)
    : _Services(services)
    , _Contentful(contentful)
{
}

HttpRequest ManifestFetcher::_Request(const std::string& url, std::chrono::milliseconds timeout) const
{
    HttpRequest request;
    request.url = url;
    request.totalTimeout = timeout;
    request.connectTimeout = std::min(request.connectTimeout, timeout);
    // What is accepted is what may be saved and read back: a larger manifest would replace a good
    // cache with one the next offline start refuses.
    request.maxBodyBytes = FileUtility::MAX_CACHE_FILE_BYTES;
    // The token travels in a header, so no address that is logged or kept ever holds it.
    if (!_Contentful.ACCESS_TOKEN().empty())
        request.headers.emplace_back("Authorization", "Bearer " + _Contentful.ACCESS_TOKEN());
    return request;
}

std::shared_ptr<Pending<ManifestFetch>> ManifestFetcher::Fetch(std::string url, std::chrono::milliseconds timeout)
{
    auto result = std::make_shared<Pending<ManifestFetch>>();
    // No content service (none set, or its settings refused): the cache and the snapshot are the
    // content, and no request goes out that can only fail.
    if (_Contentful.CONTENTFUL_BASE_URL().empty()) {
        result->Set({ ManifestFetch::Outcome::NetworkError, url, {}, "no content service is set" });
        return result;
    }
    _Services.loop.Start(_FetchPages(std::move(url), timeout, result));
    return result;
}

Routine ManifestFetcher::_FetchPages(std::string url, std::chrono::milliseconds timeout, std::shared_ptr<Pending<ManifestFetch>> result)
{
    std::vector<std::string> pages;
    std::size_t received = 0;
    std::string pageUrl = PageUrl(url, 0);
    for (int page = 0; page < MAX_PAGES; ++page) {
        HttpResponse response;
        for (int attempt = 0;; ++attempt) {
            auto pending = std::make_shared<Pending<HttpResponse>>();
            _Services.http.Send(_Request(pageUrl, timeout), [pending](HttpResponse r) { pending->Set(std::move(r)); });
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
        pageUrl = PageUrl(url, *next);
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

}
