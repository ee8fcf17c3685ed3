/*
 * Runs a content service inside a test and lets the test talk to it. LocalService starts the
 * service on construction, hands out clients and requests that match it, and stops it on
 * destruction. LocalClient pairs such a client with its own queue, and its Fetch goes through
 * SendAndWait, which drains that queue on the calling thread until the completion has run or time
 * is up.
 */
#include "tools/content-service/test_support.h"

#include "platform/core/settings.h"

#include <atomic>
#include <fstream>
#include <thread>
#include <unistd.h>

namespace orvane {

LocalService::LocalService(ContentSpace space, ContentServiceOptions options)
    : service(std::move(space), std::move(options))
{
    service.Start();
}

LocalService::~LocalService()
{
    service.Stop();
    if (!_CaFile.empty()) {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove(_CaFile, ignored);
    }
}

CurlHttpOptions LocalService::ClientOptions() const
{
    CurlHttpOptions options;
    options.caPem = service.CaPem();
    return options;
}

std::unique_ptr<CurlHttpClient> LocalService::MakeClient(MainThreadQueue& queue) const
{
    return std::make_unique<CurlHttpClient>(queue, ClientOptions());
}

HttpRequest LocalService::AuthorizedRequest(const std::string& contentType, const std::string& query) const
{
    HttpRequest request;
    request.url = service.EntriesUrl(contentType) + query;
    request.headers.emplace_back("Authorization", "Bearer " + service.Space().AccessToken);
    return request;
}

const std::filesystem::path& LocalService::CaFile()
{
    // Written on the first call, then reused. Process id and counter keep the names of different
    // processes and services apart: the second file made by process 4321 is
    // orvane-local-ca-4321-1.pem.
    if (_CaFile.empty()) {
        static std::atomic<int> counter { 0 };
        _CaFile = std::filesystem::temp_directory_path()
            / ("orvane-local-ca-" + std::to_string(getpid()) + "-" + std::to_string(counter.fetch_add(1)) + ".pem");
        // The temporary stream closes at the end of this statement, so the data is flushed before
        // the path is returned.
        std::ofstream(_CaFile, std::ios::binary) << service.CaPem();
    }
    return _CaFile;
}

void LocalService::ApplyTo(Settings& settings)
{
    settings.Set(Settings::CONTENT_BASE_URL, service.BaseUrl());
    settings.Set(Settings::CONTENT_SPACE_ID, service.Space().SpaceId);
    settings.Set(Settings::CONTENT_ACCESS_TOKEN, service.Space().AccessToken);
    settings.Set(Settings::TLS_CA_FILE, CaFile().string());
    settings.Set(Settings::CONNECTIVITY_URL, service.ProbeUrl());
    settings.Set(Settings::ANALYTICS_ENDPOINT, service.EndpointUrl());
    settings.Set(Settings::ANALYTICS_FIREBASE_APP_ID, service.FirebaseAppId());
    settings.Set(Settings::ANALYTICS_API_SECRET, service.ApiSecret());
}

LocalClient::LocalClient(const LocalService& local)
    : client(local.MakeClient(queue))
{
}

HttpResponse LocalClient::Fetch(HttpRequest request, std::chrono::milliseconds limit)
{
    if (auto answer = SendAndWait(*client, queue, std::move(request), limit))
        return std::move(*answer);
    HttpResponse none;
    none.failure = HttpFailure::NoAnswer;
    none.error = NO_ANSWER_ERROR;
    return none;
}

HttpRequest GetRequest(std::string url)
{
    HttpRequest request;
    request.url = std::move(url);
    return request;
}

std::optional<HttpResponse> SendAndWait(HttpClient& client, MainThreadQueue& queue, HttpRequest request, std::chrono::milliseconds limit)
{
    // Shared, because a completion that comes after the limit still lands somewhere valid.
    auto answer = std::make_shared<std::optional<HttpResponse>>();
    client.Send(std::move(request), [answer](HttpResponse response) { *answer = std::move(response); });
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!*answer && std::chrono::steady_clock::now() < deadline) {
        // Waits for no more than the time left. The completion runs inside Drain, on this thread,
        // so reading the answer needs no lock.
        queue.WaitForIdle(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()));
        queue.Drain();
        if (!*answer)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return *answer;
}

}
