/*
 * Runs an HTTPS server on its own thread that answers content, asset, probe and analytics
 * requests, and can spoil an answer on demand. Start binds the port before it builds the routes,
 * because asset urls contain the address. A request handler names its route and gives Serve a
 * callback; Serve records the request, takes a fault for that route, and sends the callback's
 * reply, a replacement or nothing. Stop raises a flag that ends delays and endless bodies, then
 * joins the thread.
 */
#include "tools/content-service/content_service.h"

#include "platform/core/log.h"
#include "tools/content-service/content_routes.h"
#include "tools/content-service/cross_origin.h"
#include "tools/content-service/growing_thread_pool.h"
#include "tools/content-service/self_signed_certificate.h"
#include "tools/content-service/service_error.h"

#include <httplib.h>
#include <openssl/ssl.h>
#include <sys/socket.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <random>
#include <thread>

namespace orvane {

namespace {

constexpr const char* REQUEST_ID_HEADER = "X-Contentful-Request-Id";
constexpr const char* RATE_LIMIT_RESET_HEADER = "X-Contentful-RateLimit-Reset";
constexpr const char* NOT_JSON_BODY = "<html><head><title>Gateway</title></head><body>The service is unreachable.</body></html>";
constexpr std::size_t SIZED_CHUNK = 64 * 1024;

std::string FirstNonEmpty(std::initializer_list<std::string> texts)
{
    for (const std::string& text : texts)
        if (!text.empty())
            return text;
    return {};
}

// Names are lower-cased so lookups need not care how the client spelled them, and repeated headers
// become one entry: "Accept: a" with "accept: b" gives accept = "a, b".
std::map<std::string, std::string> RecordedHeaders(const httplib::Request& request)
{
    // The server adds the peer's address as pseudo headers; they were not sent.
    static const std::vector<std::string> PSEUDO = { "remote_addr", "remote_port", "local_addr", "local_port" };
    std::map<std::string, std::string> headers;
    for (const auto& [name, value] : request.headers) {
        std::string lower = name;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (std::find(PSEUDO.begin(), PSEUDO.end(), lower) != PSEUDO.end())
            continue;
        auto [entry, inserted] = headers.try_emplace(lower, value);
        if (!inserted)
            entry->second += ", " + value;
    }
    return headers;
}

// Ends the connection under the request without an answer: the peer sees it drop, then a reset.
void DropConnection(const httplib::Request& request, httplib::Response& response)
{
    response.set_header("Connection", "close");
    if (!request.ssl)
        return;
    const int socket = SSL_get_fd(request.ssl);
    if (socket < 0)
        return;
    // Lingering switched on with a timeout of zero makes the later close send a reset instead of
    // an orderly end.
    linger abort { 1, 0 };
    setsockopt(socket, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    shutdown(socket, SHUT_RDWR);
}

// {"pad":"xxxx..."} of exactly `bytes` bytes (bytes below 10 give that many spaces).
httplib::ContentProvider SizedBody(std::size_t bytes)
{
    // httplib calls this until all bytes are written, passing the position reached, so each chunk
    // is built from its offset alone. With bytes = 12, HEAD fills positions 0 to 7, x fills 8 and
    // 9, and TAIL fills 10 and 11.
    return [bytes](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
        static const std::string HEAD = "{\"pad\":\"";
        static const std::string TAIL = "\"}";
        const bool framed = bytes >= HEAD.size() + TAIL.size();
        const std::size_t count = std::min(length, SIZED_CHUNK);
        std::string chunk(count, framed ? 'x' : ' ');
        if (framed) {
            for (std::size_t at = offset; at < HEAD.size() && at < offset + count; ++at)
                chunk[at - offset] = HEAD[at];
            // The tail may be split between chunks: for bytes = 65537 it sits at 65535 and 65536,
            // so the first chunk ends with the quote and the second holds just the brace.
            for (std::size_t at = std::max(offset, bytes - TAIL.size()); at < offset + count; ++at)
                chunk[at - offset] = TAIL[at - (bytes - TAIL.size())];
        }
        return sink.write(chunk.data(), chunk.size());
    };
}
}

struct ContentService::Server {
    Server(ContentService& owner, X509* certificate, EVP_PKEY* key)
        : owner(owner)
        , http(certificate, key)
    {
    }

    // Two 64-bit draws of 16 hex digits each give 32 characters, which fit the buffer with their
    // terminator. The lock is needed because requests on several threads share one generator.
    std::string NewRequestId()
    {
        std::lock_guard lock(mutex);
        char text[40];
        std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(generator()),
            static_cast<unsigned long long>(generator()));
        return text;
    }

    // False when the service is stopping, so a long delay never holds up Stop().
    bool WaitUnlessStopped(std::chrono::milliseconds delay)
    {
        std::unique_lock lock(mutex);
        // The condition is checked before sleeping, so a stop already under way returns false at
        // once. The mutex is free during the wait, so other requests go on.
        return !stopped.wait_for(lock, delay, [&] { return stopping; });
    }

    // The common path of the routes. The id and cross-origin headers are set first, so faulted
    // replies carry them too. The callback runs before Serve returns and may capture the handler's
    // locals by reference; body providers run later and may not.
    void Serve(const std::string& route, const httplib::Request& request, httplib::Response& response,
        const std::function<Reply(const std::string& requestId)>& answer)
    {
        const std::string requestId = NewRequestId();
        response.set_header(REQUEST_ID_HEADER, requestId);
        CrossOrigin::Allow(response);
        RouteMonitor::Visit visit(owner._Monitor, route);
        owner._Monitor.Record(route, RecordedHeaders(request), request.target);
        const std::optional<Fault> fault = owner._Monitor.TakeFault(route);
        if (fault && fault->delay.count() > 0 && !WaitUnlessStopped(fault->delay)) {
            DropConnection(request, response);
            return;
        }
        if (fault && fault->body == FaultBody::Reset) {
            DropConnection(request, response);
            return;
        }
        // Normal and Truncated still need the route's own reply, one to send it whole and the
        // other to cut it. For other kinds the callback is not run, so a collect request replaced
        // this way never reaches routes->Collect.
        const bool replaced = fault && fault->body != FaultBody::Normal && fault->body != FaultBody::Truncated;
        Reply reply = replaced ? FaultReply(*fault, requestId) : answer(requestId);
        // A reset time already in the reply wins; otherwise the fault's seconds are used, or 1
        // when there is no fault.
        if (reply.status == 429 && !reply.headers.count(RATE_LIMIT_RESET_HEADER))
            reply.headers[RATE_LIMIT_RESET_HEADER] = std::to_string(fault ? fault->resetSeconds : 1);
        response.status = reply.status;
        for (const auto& [name, value] : reply.headers)
            response.set_header(name, value);
        if (fault && fault->body == FaultBody::Endless) {
            // Written until the client goes away or the service stops.
            response.set_chunked_content_provider(reply.contentType, [this](std::size_t, httplib::DataSink& sink) {
                static const std::string CHUNK(SIZED_CHUNK, 'x');
                return !Stopping() && sink.write(CHUNK.data(), CHUNK.size());
            });
        } else if (fault && fault->body == FaultBody::Sized) {
            response.set_content_provider(fault->bytes, reply.contentType, SizedBody(fault->bytes));
        } else if (fault && fault->body == FaultBody::Truncated) {
            // The full length is announced, half is sent, then the connection closes.
            auto body = std::make_shared<std::string>(std::move(reply.body));
            // Shared ownership keeps the text alive until httplib asks for it, after Serve has
            // returned. A body of 101 bytes is announced as 101, and 50 are sent.
            response.set_content_provider(body->size(), reply.contentType, [body](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                const std::size_t half = body->size() / 2;
                if (offset < half)
                    sink.write(body->data() + offset, half - offset);
                return false;
            });
        } else if (reply.status != 304) {
            // A 304 must not carry a body, so it leaves with headers only.
            response.set_content(std::move(reply.body), reply.contentType);
        }
    }

    // For callers that do not hold the mutex; WaitUnlessStopped reads the flag directly because it
    // already holds it, and locking again would deadlock.
    bool Stopping()
    {
        std::lock_guard lock(mutex);
        return stopping;
    }

    // Builds the status, headers and short bodies only. Sized and Endless come back as 200 with an
    // empty body, and Serve attaches their bytes.
    static Reply FaultReply(const Fault& fault, const std::string& requestId)
    {
        Reply reply;
        switch (fault.body) {
        case FaultBody::ServiceError:
            return ContentRoutes::Error(fault.status, requestId);
        case FaultBody::NotJson:
            reply.body = NOT_JSON_BODY;
            break;
        case FaultBody::Replaced:
            // Zero means no status was chosen: it gives 200 here and 302 for a redirect, while 503
            // is kept.
            reply.status = fault.status == 0 ? 200 : fault.status;
            reply.body = fault.text;
            break;
        case FaultBody::Redirect:
            reply.status = fault.status == 0 ? 302 : fault.status;
            reply.headers["Location"] = fault.text;
            break;
        case FaultBody::Empty:
        case FaultBody::Sized:
        case FaultBody::Endless:
        default:
            break;
        }
        return reply;
    }

    // Has to run after routes is set and before the server listens, since the handlers use routes
    // without checking it.
    void AddRoutes()
    {
        auto entries = [this](const httplib::Request& request, httplib::Response& response, const std::string& environment) {
            auto type = request.params.find("content_type");
            // The content type is part of the route name, so each type can have its own faults and
            // records: ?content_type=page gives "entries:page", and a request without it gives
            // "entries:".
            const std::string route = "entries:" + (type == request.params.end() ? std::string {} : type->second);
            Serve(route, request, response, [&](const std::string& requestId) {
                return routes->Entries(request.matches[1], environment, request.params, request.get_header_value("Authorization"), requestId);
            });
        };
        http.Get(R"(/spaces/([^/]+)/environments/([^/]+)/entries)", [entries](const httplib::Request& request, httplib::Response& response) {
            entries(request, response, request.matches[2]);
        });
        http.Get(R"(/spaces/([^/]+)/entries)", [entries](const httplib::Request& request, httplib::Response& response) {
            entries(request, response, {});
        });
        http.Get(R"(/spaces/([^/]+)/environments/([^/]+)/locales)", [this](const httplib::Request& request, httplib::Response& response) {
            Serve("locales", request, response, [&](const std::string& requestId) {
                return routes->Locales(request.matches[1], request.matches[2], request.params, request.get_header_value("Authorization"), requestId);
            });
        });
        http.Get(R"(/assets/([^/]+))", [this](const httplib::Request& request, httplib::Response& response) {
            Serve("assets", request, response, [&](const std::string& requestId) {
                return routes->Asset(request.matches[1], request.params, request.get_header_value("If-None-Match"),
                    request.get_header_value("If-Modified-Since"), requestId);
            });
        });
        http.Get("/probe", [this](const httplib::Request& request, httplib::Response& response) {
            Serve("probe", request, response, [](const std::string&) { return ContentRoutes::Probe(); });
        });
        http.Post("/mp/collect", [this](const httplib::Request& request, httplib::Response& response) {
            Serve("collect", request, response, [&](const std::string&) { return routes->Collect(request.params, request.body); });
        });
        // Every route's preflight; a fault of "*" fails it too, as a service that is down would.
        http.Options(R"(/.*)", [this](const httplib::Request& request, httplib::Response& response) {
            // The 204 doubles as a success mark: after a fault that sets another status, or a
            // dropped connection, the preflight headers below are not added.
            Serve("preflight", request, response, [&](const std::string&) {
                Reply reply;
                reply.status = 204;
                return reply;
            });
            if (response.status == 204)
                CrossOrigin::AnswerPreflight(request, response);
        });
        // httplib calls this for error statuses. A response with the id header came through Serve
        // and keeps its body; one without it was refused by httplib itself, such as a 404 for an
        // unknown path, and gets a JSON error body here.
        http.set_error_handler(httplib::Server::HandlerWithResponse([this](const httplib::Request&, httplib::Response& response) {
            if (response.has_header(REQUEST_ID_HEADER))
                return httplib::Server::HandlerResponse::Unhandled;
            const std::string requestId = NewRequestId();
            response.set_header(REQUEST_ID_HEADER, requestId);
            CrossOrigin::Allow(response);
            response.set_content(ServiceError::Body(response.status, requestId), "application/json");
            return httplib::Server::HandlerResponse::Handled;
        }));
    }

    ContentService& owner;
    httplib::SSLServer http;
    std::unique_ptr<ContentRoutes> routes;
    std::thread thread;
    std::mutex mutex;
    std::condition_variable stopped;
    bool stopping = false;
    std::mt19937_64 generator { std::random_device {}() };
};

ContentService::ContentService(ContentSpace space, ContentServiceOptions options)
    : _Space(std::move(space))
    , _Options(std::move(options))
    , _FirebaseAppId(FirstNonEmpty({ _Options.firebaseAppId, _Space.FirebaseAppId, DEFAULT_FIREBASE_APP_ID }))
    , _ApiSecret(FirstNonEmpty({ _Options.apiSecret, _Space.ApiSecret, DEFAULT_API_SECRET }))
    , _Certificate(SelfSignedCertificate::Make())
    , _Collect(_FirebaseAppId, _ApiSecret, _Options.dataDir)
{
}

// Destroying a joinable std::thread would end the process, and the handlers refer back to this
// object, so the server has to be down first.
ContentService::~ContentService() { Stop(); }

// Returns the port, or 0 on failure; _Server then stays empty, so a later call tries again. A call
// while running changes nothing and returns the same port.
int ContentService::Start()
{
    if (_Server)
        return _Port;
    if (!_Certificate)
        return 0;
    auto server = std::make_unique<Server>(*this, _Certificate->Certificate(), _Certificate->Key());
    httplib::SSLServer& http = server->http;
    if (!http.is_valid()) {
        DebugLog::Error("Content service: the TLS server could not be set up");
        return 0;
    }
    const int threads = std::max(2, _Options.threads);
    http.new_task_queue = [threads] { return new GrowingThreadPool(static_cast<std::size_t>(threads)); };
    // Without no-delay every small answer waits for the peer's delayed ACK (~40 ms).
    http.set_tcp_nodelay(true);
    http.set_keep_alive_max_count(100000);
    http.set_keep_alive_timeout(2);
    http.set_payload_max_length(4u * 1024u * 1024u);
    if (_Options.logRequests)
        http.set_logger([](const httplib::Request& request, const httplib::Response& response) {
            std::fprintf(stderr, "%s %s -> %d\n", request.method.c_str(), request.path.c_str(), response.status);
        });
    // A restart listens where the service listened before, so clients that know it find it again.
    int port = _Port ? _Port : _Options.port;
    // bind_to_any_port gives a negative value on failure, and a failed fixed bind is set to -1 to
    // match, so the check below covers both.
    if (port == 0)
        port = http.bind_to_any_port(_Options.host);
    else if (!http.bind_to_port(_Options.host, port))
        port = -1;
    if (port <= 0) {
        DebugLog::Error("Content service: cannot listen on " + _Options.host + ":" + std::to_string(_Options.port));
        return 0;
    }
    // Set before the routes are made, since FileHost reads it.
    _Port = port;
    server->routes = std::make_unique<ContentRoutes>(_Space, FileHost(), _Collect);
    server->AddRoutes();
    // The captured reference stays valid when the unique_ptr is moved below, as the Server itself
    // keeps its place on the heap.
    server->thread = std::thread([&http] { http.listen_after_bind(); });
    // stop() only works once the server runs; wait for that so a quick Stop() cannot hang. The
    // thread is up within microseconds: a millisecond's sleep would be most of the start.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!http.is_running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    _Server = std::move(server);
    return _Port;
}

// Does nothing when the service is not running. _Port is kept, so the urls stay the same for the
// next Start.
void ContentService::Stop()
{
    if (!_Server)
        return;
    {
        // With the lock held, the flag cannot change between a waiter's check and its sleep, where
        // the notification would be lost.
        std::lock_guard lock(_Server->mutex);
        _Server->stopping = true;
    }
    _Server->stopped.notify_all();
    _Server->http.stop();
    // The thread runs http inside the Server, so it has to end before reset frees that object.
    if (_Server->thread.joinable())
        _Server->thread.join();
    _Server.reset();
}

bool ContentService::IsRunning() const { return _Server != nullptr; }

std::string ContentService::BaseUrl() const { return "https://" + _Options.host + ":" + std::to_string(_Port); }

std::string ContentService::FileHost() const { return "//" + _Options.host + ":" + std::to_string(_Port); }

const std::string& ContentService::CaPem() const
{
    // Static because a reference is returned: a local string would be gone before the caller could
    // read it.
    static const std::string NONE;
    return _Certificate ? _Certificate->CaPem() : NONE;
}

// The parts are joined as given, without escaping. Type page in environment master ends in
// /environments/master/entries?content_type=page, which Serve knows as route "entries:page".
std::string ContentService::EntriesUrl(const std::string& contentType, const std::string& environment) const
{
    return BaseUrl() + "/spaces/" + _Space.SpaceId + "/environments/" + environment + "/entries?content_type=" + contentType;
}

std::string ContentService::CollectUrl() const
{
    // The id and secret are the resolved ones, the same pair _Collect was built with.
    return EndpointUrl() + "?firebase_app_id=" + _FirebaseAppId + "&api_secret=" + _ApiSecret;
}

}
