#pragma once

#include "platform/backends/curl/curl_http_client.h"
#include "platform/kinds/http.h"
#include "platform/core/main_thread_queue.h"
#include "tools/content-service/content_service.h"
#include "tools/content-service/synthetic_space.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace orvane {

class Settings;

// A content service running for one test, and what the test needs to reach it:
//
//   LocalService local;                       // the synthetic space, started on a random port
//   MainThreadQueue queue;
//   auto client = local.MakeClient(queue);    // trusts this service's certificate
//   HttpResponse answer = SendAndWait(*client, queue, local.AuthorizedRequest("galleryItem"));
//
// Construction fails the test (via the returned port 0 and a logged error) if the service cannot start;
// check `local.Started()` in a fixture's SetUp when that matters.
struct LocalService {
    explicit LocalService(ContentSpace space = SyntheticSpace::Make(), ContentServiceOptions options = {});
    ~LocalService();
    LocalService(const LocalService&) = delete;
    LocalService& operator=(const LocalService&) = delete;

    bool Started() const { return service.IsRunning(); }

    // Client options that trust the service (the CA in memory).
    CurlHttpOptions ClientOptions() const;
    std::unique_ptr<CurlHttpClient> MakeClient(MainThreadQueue& queue) const;

    // A GET of the entries of `contentType` with the space's token as a bearer header.
    HttpRequest AuthorizedRequest(const std::string& contentType, const std::string& query = {}) const;

    // The CA written to a file of its own (removed with this object), for the tls.ca_file setting.
    const std::filesystem::path& CaFile();

    // Points app settings at this service: content.base_url, content.space_id, content.access_token,
    // tls.ca_file, connectivity.url (the probe), analytics.endpoint (the collect address without
    // query), analytics.firebase_app_id and analytics.api_secret.
    void ApplyTo(Settings& settings);

    ContentService service;

private:
    std::filesystem::path _CaFile;
};

// A client of a LocalService with a queue of its own, for tests that only want answers:
//   LocalClient http(local);
//   HttpResponse page = http.Fetch(local.AuthorizedRequest("galleryItem"));
struct LocalClient {
    static constexpr const char* NO_ANSWER_ERROR = "No completion within the test's limit";

    explicit LocalClient(const LocalService& local);

    // The answer; a network error with NO_ANSWER_ERROR when none came within `limit`.
    HttpResponse Fetch(HttpRequest request, std::chrono::milliseconds limit = std::chrono::seconds(10));

    MainThreadQueue queue;
    std::unique_ptr<CurlHttpClient> client;
};

// A plain GET of `url`.
HttpRequest GetRequest(std::string url);

// Sends one request and drives the queue until its completion has run on this thread; none when
// nothing came back within `limit`.
std::optional<HttpResponse> SendAndWait(HttpClient& client, MainThreadQueue& queue, HttpRequest request,
    std::chrono::milliseconds limit = std::chrono::seconds(10));

}
