/*
 * Drives CurlHttpClient over real TLS connections to a local service that can be told to
 * misbehave. A test sets a fault on a route, sends a request, and lets the queue hand the
 * completion over on its own thread; then it checks the response and, where it matters, what the
 * service saw or what was logged. The cases run from plain answers and error statuses through
 * broken connections, body limits and certificates to switching the network off and destroying the
 * client with work pending.
 */
#include "platform/backends/curl/curl_http_client.h"

#include "platform/core/log.h"
#include "tools/content-service/test_support.h"

#include <gtest/gtest.h>

#include <thread>

namespace orvane {
namespace {

using namespace std::chrono_literals;

// Owns a service with a gallery of three items and a client for it. The service is declared first
// because the client is built from it, and so it is also destroyed last. The two references give
// tests direct access to the queue and to the client's pointer, which some of them reset.
class CurlHttpClientTest : public testing::Test {
protected:
    // A fatal failure here keeps the test body from running against a service that never started.
    void SetUp() override { ASSERT_TRUE(local.Started()); }

    HttpResponse Fetch(HttpRequest request) { return http.Fetch(std::move(request)); }
    HttpResponse FetchGallery() { return Fetch(local.AuthorizedRequest("galleryItem")); }

    LocalService local { SyntheticSpace::Gallery(3) };
    LocalClient http { local };
    MainThreadQueue& queue = http.queue;
    std::unique_ptr<CurlHttpClient>& client = http.client;
};

TEST_F(CurlHttpClientTest, SuccessCarriesStatusBodyAndLowerCaseHeaders)
{
    const HttpResponse response = FetchGallery();
    EXPECT_TRUE(response.Succeeded()) << response.error;
    EXPECT_FALSE(response.IsNetworkError());
    EXPECT_FALSE(response.IsHttpError());
    EXPECT_EQ(response.status, 200);
    EXPECT_NE(response.body.find("\"total\":3"), std::string::npos) << response.body;
    EXPECT_EQ(response.headers.count("x-contentful-request-id"), 1u);
    // Looking up the original spelling finds nothing, so callers must ask for header names in
    // lower case.
    EXPECT_EQ(response.headers.count("X-Contentful-Request-Id"), 0u);
    EXPECT_EQ(response.headers.at("content-type"), "application/vnd.contentful.delivery.v1+json");
}

TEST_F(CurlHttpClientTest, RequestHeadersReachTheServer)
{
    FetchGallery();
    const auto headers = local.service.LastHeaders("entries:galleryItem");
    EXPECT_EQ(headers.at("authorization"), std::string("Bearer ") + SyntheticSpace::ACCESS_TOKEN);
    EXPECT_EQ(headers.at("user-agent"), "Orvane/1.0");
}

TEST_F(CurlHttpClientTest, HeaderWithALineBreakIsLeftOutRatherThanSplitIntoTwo)
{
    CaptureLog log;
    HttpRequest request = local.AuthorizedRequest("galleryItem");
    // Sent as it stands, this value would end its line and start a second header, X-Injected.
    request.headers.emplace_back("X-Note", "a\r\nX-Injected: yes");
    const HttpResponse response = Fetch(request);
    EXPECT_TRUE(response.Succeeded());
    const auto headers = local.service.LastHeaders("entries:galleryItem");
    EXPECT_EQ(headers.count("x-injected"), 0u);
    EXPECT_EQ(headers.count("x-note"), 0u);
    // The header is dropped, but not silently: one warning, while the request itself still
    // succeeds.
    EXPECT_EQ(log.Texts(LogLevel::Warning).size(), 1u);
}

TEST_F(CurlHttpClientTest, CompletionRunsOnlyDuringDrainOnTheDrainingThread)
{
    bool done = false;
    std::thread::id ranOn;
    client->Send(local.AuthorizedRequest("galleryItem"), [&](HttpResponse) {
        done = true;
        ranOn = std::this_thread::get_id();
    });
    EXPECT_FALSE(done);
    // Idle means that the transfer is over and its completion is posted; it has not run yet, as
    // the next check shows.
    ASSERT_TRUE(queue.WaitForIdle(5s));
    EXPECT_FALSE(done) << "the completion must wait for the main thread's drain";
    queue.Drain();
    EXPECT_TRUE(done);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

// One error status, the exact error text expected for it, and a word the service puts into the
// body of that answer.
struct HttpErrorCase {
    int status;
    const char* error;
    const char* serviceId;
};

class CurlHttpErrorTest : public CurlHttpClientTest, public testing::WithParamInterface<HttpErrorCase> { };

TEST_P(CurlHttpErrorTest, ErrorStatusKeepsStatusBodyAndNamesTheStatus)
{
    const HttpErrorCase& c = GetParam();
    local.service.SetFault("entries:galleryItem", Fault::Status(c.status));
    const HttpResponse response = FetchGallery();
    EXPECT_TRUE(response.IsHttpError());
    EXPECT_FALSE(response.IsNetworkError());
    EXPECT_EQ(response.failure, HttpFailure::Status);
    EXPECT_FALSE(response.Succeeded());
    EXPECT_EQ(response.status, c.status);
    EXPECT_EQ(response.error, c.error);
    // The body of an error answer is kept, so a caller can read the service's own explanation in
    // it.
    EXPECT_NE(response.body.find(c.serviceId), std::string::npos) << response.body;
}

INSTANTIATE_TEST_SUITE_P(Statuses, CurlHttpErrorTest,
    testing::Values(HttpErrorCase { 401, "HTTP/1.1 401 Unauthorized", "AccessTokenInvalid" },
        HttpErrorCase { 404, "HTTP/1.1 404 Not Found", "NotFound" },
        HttpErrorCase { 429, "HTTP/1.1 429 Too Many Requests", "RateLimitExceeded" },
        HttpErrorCase { 500, "HTTP/1.1 500 Internal Server Error", "ServerError" }));

// One way to break an answer, with the failure kind it must be classified as and a part of the
// error text.
struct NetworkErrorCase {
    const char* name;
    Fault fault;
    const char* errorPart;
    HttpFailure failure;
};

class CurlNetworkErrorTest : public CurlHttpClientTest, public testing::WithParamInterface<NetworkErrorCase> { };

TEST_P(CurlNetworkErrorTest, BrokenAnswerIsANetworkErrorWithTextAndNoBody)
{
    const NetworkErrorCase& c = GetParam();
    local.service.SetFault("entries:galleryItem", c.fault);
    HttpRequest request = local.AuthorizedRequest("galleryItem");
    // Far below the 3 s delay of the time-out row, so that row ends after about 300 ms instead of
    // waiting for the answer.
    request.totalTimeout = 300ms;
    const HttpResponse response = Fetch(request);
    EXPECT_TRUE(response.IsNetworkError());
    EXPECT_FALSE(response.IsHttpError());
    EXPECT_FALSE(response.error.empty());
    EXPECT_NE(response.error.find(c.errorPart), std::string::npos) << response.error;
    EXPECT_EQ(response.failure, c.failure) << HttpFailureText(response.failure);
    // A truncated answer may have delivered some bytes before it broke; they must not reach the
    // caller.
    EXPECT_TRUE(response.body.empty()) << "half an answer must not pass for a body";
}

// The function at the end names each test after its row. Such names have to be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Faults, CurlNetworkErrorTest,
    testing::Values(NetworkErrorCase { "Reset", Fault::Reset(), "", HttpFailure::NoAnswer },
        NetworkErrorCase { "Truncated", Fault::Truncated(), "", HttpFailure::NoAnswer },
        NetworkErrorCase { "DelayPastTheTimeOut", Fault::Delay(3s), "timed out", HttpFailure::TimedOut }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CurlHttpClientTest, RefusedConnectionIsANetworkError)
{
    // Taken while the service still runs; after the stop nothing listens at this address.
    const std::string url = local.service.ProbeUrl();
    local.service.Stop();
    const HttpRequest request = GetRequest(url);
    const HttpResponse response = Fetch(request);
    EXPECT_TRUE(response.IsNetworkError());
    EXPECT_EQ(response.failure, HttpFailure::NoAnswer);
    EXPECT_NE(response.error.find("Couldn't connect to server"), std::string::npos) << response.error;
}

TEST_F(CurlHttpClientTest, BodyOverTheLimitIsANetworkError)
{
    CurlHttpOptions options = local.ClientOptions();
    // The limit for all requests of this client. The service announces 5000 bytes, so the refusal
    // can quote the length from the header.
    options.maxBodyBytes = 1000;
    CurlHttpClient small(queue, options);
    local.service.SetFault("probe", Fault::Sized(5000));
    const HttpRequest request = GetRequest(local.service.ProbeUrl());
    const auto response = SendAndWait(small, queue, request);
    ASSERT_TRUE(response);
    EXPECT_TRUE(response->IsNetworkError());
    EXPECT_EQ(response->failure, HttpFailure::TooLarge);
    EXPECT_EQ(response->error, "Response body of 5000 bytes (Content-Length) is larger than the limit of 1000 bytes");
}

TEST_F(CurlHttpClientTest, ARequestsOwnBodyLimitRefusesALongerLengthOnTheHeaderAndStopsABodyWithoutOne)
{
    // Limits set on the request instead of the client. An announced length is refused with that
    // length in the text; a body without one is stopped when it passes the limit, so its text can
    // name the limit alone. The 32 MB row works out as 32 * 1024 * 1024 = 33554432 bytes.
    struct Case {
        const char* name;
        Fault fault;
        std::size_t limit;
        std::string error;
    };
    const Case cases[] = {
        { "announced over the limit", Fault::Sized(5000), 1000,
            "Response body of 5000 bytes (Content-Length) is larger than the limit of 1000 bytes" },
        { "announced 2 GB", Fault::Sized(2'000'000'000), 32u * 1024u * 1024u,
            "Response body of 2000000000 bytes (Content-Length) is larger than the limit of 33554432 bytes" },
        { "no length, endless", Fault::Endless(), 100'000, "Response body larger than 100000 bytes" },
        { "exactly at the limit", Fault::Sized(1000), 1000, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        local.service.SetFault("probe", c.fault);
        HttpRequest request = GetRequest(local.service.ProbeUrl());
        request.maxBodyBytes = c.limit;
        const auto started = std::chrono::steady_clock::now();
        const HttpResponse response = Fetch(request);
        EXPECT_EQ(response.error, c.error);
        // A row without an error text expects success, and the checks around this one turn on the
        // same condition.
        EXPECT_EQ(response.IsNetworkError(), !c.error.empty());
        // A caller tells an answer too large for it from a failing network.
        EXPECT_EQ(response.failure == HttpFailure::TooLarge, !c.error.empty());
        // The last row shows that the limit is inclusive: 1000 bytes pass a limit of 1000. A
        // refused answer hands over no part of its body.
        EXPECT_EQ(response.body.size(), c.error.empty() ? c.limit : 0u);
        // The 2 GB answer is refused before its body, not read to its end.
        EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
    }
}

TEST_F(CurlHttpClientTest, AStatusOnlyRequestEndsAsTheBodyStartsAndSucceedsWithTheStatus)
{
    // Bodies that would be endless, huge or cut short must make no difference, since the request
    // ends before they are read. An error status is still reported as one.
    struct Case {
        const char* name;
        Fault fault;
        long status;
    };
    const Case cases[] = {
        { "normal answer", Fault::Delay(0ms), 200 },
        { "endless body", Fault::Endless(), 200 },
        { "50 MB body", Fault::Sized(50'000'000), 200 },
        { "truncated body", Fault::Truncated(), 200 },
        { "error status", Fault::Status(503), 503 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        local.service.SetFault("probe", c.fault);
        HttpRequest request = GetRequest(local.service.ProbeUrl());
        request.statusOnly = true;
        const HttpResponse response = Fetch(request);
        EXPECT_FALSE(response.IsNetworkError()) << response.error;
        EXPECT_EQ(response.status, c.status);
        EXPECT_EQ(response.IsHttpError(), c.status >= 400);
        EXPECT_TRUE(response.body.empty());
    }
    // Here the connection breaks before any status arrives, so there is nothing to succeed with.
    local.service.SetFault("probe", Fault::Reset());
    HttpRequest request = GetRequest(local.service.ProbeUrl());
    request.statusOnly = true;
    EXPECT_TRUE(Fetch(request).IsNetworkError()) << "no answer is still no answer";
}

TEST_F(CurlHttpClientTest, ServiceCertificateIsRefusedWithoutItsCaAndLoggedAsAWarningWithTheReason)
{
    CaptureLog log;
    // Built without options, so it does not know the CA of the local service.
    CurlHttpClient stranger(queue);
    const HttpRequest request = GetRequest(local.service.ProbeUrl());
    const auto response = SendAndWait(stranger, queue, request);
    ASSERT_TRUE(response);
    EXPECT_TRUE(response->IsNetworkError());
    EXPECT_EQ(response->failure, HttpFailure::Untrusted);
    EXPECT_NE(response->error.find("certificate"), std::string::npos) << response->error;
    EXPECT_EQ(local.service.Stats("probe").requests, 0);
    // Comparing the whole list also proves that there is no second warning for the same failure.
    EXPECT_EQ(log.Texts(LogLevel::Warning),
        std::vector<std::string> { "TLS: the secure connection to " + local.service.BaseUrl() + " failed: " + response->error });
}

TEST_F(CurlHttpClientTest, ExtraCaFileIsTrustedOnTopOfTheSystemStore)
{
    CurlHttpOptions options;
    // The CA comes as a file path this time, not as PEM text in the options.
    options.caFile = local.CaFile().string();
    CurlHttpClient trusting(queue, options);
    const HttpRequest request = GetRequest(local.service.ProbeUrl());
    const auto response = SendAndWait(trusting, queue, request);
    ASSERT_TRUE(response);
    EXPECT_TRUE(response->Succeeded()) << response->error;
    EXPECT_EQ(response->body, "ok");
}

TEST_F(CurlHttpClientTest, UnreadableCaFileIsLoggedAndTrustsNothingExtra)
{
    CaptureLog log;
    CurlHttpOptions options;
    options.caFile = "/nonexistent/ca.pem";
    CurlHttpClient trusting(queue, options);
    // The warning is there before any request is sent: the file is read when the client is built.
    // The log capture therefore has to start earlier.
    EXPECT_EQ(log.Texts(LogLevel::Warning).size(), 1u);
    const HttpRequest request = GetRequest(local.service.ProbeUrl());
    const auto response = SendAndWait(trusting, queue, request);
    ASSERT_TRUE(response);
    // The client still works without the file, but the service's CA is unknown to it and the
    // connection is refused.
    EXPECT_TRUE(response->IsNetworkError());
}

TEST_F(CurlHttpClientTest, PostSendsItsBody)
{
    HttpRequest request;
    request.method = "POST";
    request.url = local.service.CollectUrl();
    request.headers.emplace_back("Content-Type", "application/json");
    request.body = R"({"app_instance_id":"0123456789abcdef0123456789abcdef","events":[{"name":"screen_view","params":{"screen_name":"Home"}}]})";
    const HttpResponse response = Fetch(request);
    EXPECT_TRUE(response.Succeeded()) << response.error << " " << response.body;
    EXPECT_EQ(response.status, 204);
    ASSERT_EQ(local.service.CollectedEvents().size(), 1u);
    // The service has taken the event out of the body, so the JSON arrived whole.
    EXPECT_EQ(local.service.CollectedEvents()[0].params["screen_name"], "Home");
}

TEST_F(CurlHttpClientTest, NetworkOffFailsWithoutTrafficOnALaterDrain)
{
    // Requests can still be sent while the network is off. They fail with a response through the
    // queue like any other, so callers need no separate path for it.
    client->SetNetworkEnabled(false);
    EXPECT_FALSE(client->IsNetworkEnabled());
    bool done = false;
    HttpResponse response;
    client->Send(local.AuthorizedRequest("galleryItem"), [&](HttpResponse r) {
        done = true;
        response = std::move(r);
    });
    EXPECT_FALSE(done) << "never inside Send";
    queue.WaitForIdle(5s);
    queue.Drain();
    ASSERT_TRUE(done);
    EXPECT_TRUE(response.IsNetworkError());
    EXPECT_EQ(response.failure, HttpFailure::NetworkOff);
    EXPECT_EQ(response.error, "Network is unreachable (network switched off)");
    // The service saw nothing at all, so the failure was made on this side.
    EXPECT_EQ(local.service.Stats("*").requests, 0);

    // Switching back on is enough; the same client works again.
    client->SetNetworkEnabled(true);
    EXPECT_TRUE(FetchGallery().Succeeded());
}

TEST_F(CurlHttpClientTest, SwitchingTheNetworkOffEndsRequestsInFlight)
{
    // Much longer than the 5 s allowed below, so the request can end in time only by being cut
    // off.
    local.service.SetFault("probe", Fault::Delay(20s));
    std::optional<HttpResponse> response;
    const HttpRequest request = GetRequest(local.service.ProbeUrl());
    client->Send(request, [&](HttpResponse r) { response = std::move(r); });
    // Waits until the service holds the request. Switching off sooner could catch it before it is
    // sent, which is the case of the test above.
    while (local.service.Stats("probe").inFlight == 0)
        std::this_thread::sleep_for(1ms);
    client->SetNetworkEnabled(false);
    ASSERT_TRUE(queue.WaitForIdle(5s));
    queue.Drain();
    ASSERT_TRUE(response);
    EXPECT_EQ(response->error, CurlHttpClient::NETWORK_OFF_ERROR);
}

TEST_F(CurlHttpClientTest, DestructionCancelsInFlightWorkWithoutRunningCompletions)
{
    local.service.SetFault("probe", Fault::Delay(20s));
    bool ran = false;
    const HttpRequest request = GetRequest(local.service.ProbeUrl());
    client->Send(request, [&](HttpResponse) { ran = true; });
    client->Send(request, [&](HttpResponse) { ran = true; });
    // Send counts the work before it returns, so both requests are seen here without waiting.
    EXPECT_EQ(queue.WorkInFlight(), 2);
    client.reset();
    // The destructor must have given back both counts by the time it returns; a count left over
    // would keep WaitForIdle waiting for work that never ends.
    EXPECT_EQ(queue.WorkInFlight(), 0);
    // Runs whatever might have been posted, so the check below would notice a completion that
    // outlived the client.
    queue.Drain();
    EXPECT_FALSE(ran);
}

TEST_F(CurlHttpClientTest, CompletionPostedBeforeDestructionIsSkipped)
{
    bool ran = false;
    client->Send(local.AuthorizedRequest("galleryItem"), [&](HttpResponse) { ran = true; });
    ASSERT_TRUE(queue.WaitForIdle(5s));
    // Unlike in the test above, the request has finished and its completion already sits in the
    // queue. It must notice at the drain that its client is gone.
    client.reset();
    queue.Drain();
    EXPECT_FALSE(ran);
}

}
}
