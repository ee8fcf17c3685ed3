#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvane {

struct HttpRequest {
    std::string method = "GET";
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::chrono::milliseconds connectTimeout { 10'000 };
    std::chrono::milliseconds totalTimeout { 30'000 };
    // A smaller bound on the body than the client's own (0: the client's). A response that announces
    // more (Content-Length) is refused on its header; one without a length is stopped at the bound.
    // Either way the request ends with a network error.
    std::size_t maxBodyBytes = 0;
    // Off where the address carries credentials: a redirect would hand them to wherever it points.
    bool followRedirects = true;
    // Only the answer's status is wanted: the transfer ends as the body starts and succeeds with
    // the status and headers and no body (a probe that would otherwise read whatever it is sent).
    bool statusOnly = false;
};

// Why a request failed. All but Status are network errors: no usable answer came from the server.
enum class HttpFailure {
    None,
    // The client's network switch is off (the driver's "network off"); nothing was sent.
    NetworkOff,
    // The connect or total time-out passed.
    TimedOut,
    // The body is larger than the request's or the client's bound.
    TooLarge,
    // The server did not prove who it is: its certificate does not chain to a trusted CA, names
    // another host, or the TLS handshake failed.
    Untrusted,
    // Any other failure before a whole answer: refused, reset, name not resolved, malformed address.
    NoAnswer,
    // The server answered with a status of 400 or above.
    Status,
};

std::string_view HttpFailureText(HttpFailure failure);

struct HttpResponse {
    HttpFailure failure = HttpFailure::None;
    // The client's own words whenever the request failed ("Couldn't connect to server",
    // "HTTP/1.1 404 Not Found"), for the log; empty on success.
    std::string error;
    long status = 0;
    std::string body;
    // Header names in lower case.
    std::map<std::string, std::string> headers;

    bool Succeeded() const { return failure == HttpFailure::None; }
    bool IsNetworkError() const { return failure != HttpFailure::None && failure != HttpFailure::Status; }
    bool IsHttpError() const { return failure == HttpFailure::Status; }
};

// GET (and POST) with completion. Completions are always delivered on the main thread, through the
// main-thread queue, on a later frame than the call; never inside Send.
class HttpClient {
public:
    using Completion = std::function<void(HttpResponse)>;
    virtual ~HttpClient() = default;

    virtual void Send(HttpRequest request, Completion onDone) = 0;

    // While off, every request ends with a network error and no traffic (the driver's "network off").
    virtual void SetNetworkEnabled(bool enabled) = 0;
    virtual bool IsNetworkEnabled() const = 0;

    void Get(std::string url, Completion onDone)
    {
        HttpRequest request;
        request.url = std::move(url);
        Send(std::move(request), std::move(onDone));
    }
};

}
