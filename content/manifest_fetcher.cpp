#include "content/manifest_fetcher.h"

#include "content/content_error_response.h"
#include "content/contentful_constants.h"
#include "content/manifest_pages.h"
#include "platform/core/log.h"
#include "platform/kinds/services.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

namespace orvane {

namespace {

// A rate-limited request is tried again after the service's reset time, this many times at most.
constexpr int RATE_LIMIT_RETRIES = 3;
constexpr double RATE_LIMIT_WAIT_CAP = 10.0;
// A service that pages without end is not followed past this many pages.
constexpr int MAX_PAGES = 200;

}

ManifestFetcher::ManifestFetcher(Services& services)
    : _Services(services)
{
}

HttpRequest ManifestFetcher::_Request(const std::string& url, std::chrono::milliseconds timeout) const
{
    HttpRequest request;
    request.url = url;
    request.totalTimeout = timeout;
    request.connectTimeout = std::min(request.connectTimeout, timeout);
    // The token travels in a header, so no address that is logged or kept ever holds it.
    if (!ContentfulConstants::ACCESS_TOKEN().empty())
        request.headers.emplace_back("Authorization", "Bearer " + ContentfulConstants::ACCESS_TOKEN());
    return request;
}

std::shared_ptr<Pending<ManifestFetch>> ManifestFetcher::Fetch(std::string url, std::chrono::milliseconds timeout)
{
    auto result = std::make_shared<Pending<ManifestFetch>>();
    _Services.loop.Start(_FetchPages(std::move(url), timeout, result));
    return result;
}

Routine ManifestFetcher::_FetchPages(std::string url, std::chrono::milliseconds timeout, std::shared_ptr<Pending<ManifestFetch>> result)
{
    std::vector<std::string> pages;
    std::string pageUrl = url;
    for (int page = 0; page < MAX_PAGES; ++page) {
        HttpResponse response;
        for (int attempt = 0;; ++attempt) {
            auto pending = std::make_shared<Pending<HttpResponse>>();
            _Services.http.Send(_Request(pageUrl, timeout), [pending](HttpResponse r) { pending->Set(std::move(r)); });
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

}
