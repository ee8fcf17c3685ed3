#pragma once

#include "platform/core/main_thread_queue.h"
#include "platform/kinds/http.h"

#include <cstddef>
#include <memory>
#include <string>

namespace orvane {

// The HTTP client on the browser's fetch. The browser verifies TLS and follows redirects; an
// answer from another origin must allow us (CORS), else it is a network error, as a refused
// connection is. The request's total time-out aborts it; the browser has no separate connect
// time-out, so the shorter of the two bounds the whole request. Completions run on the main
// thread through the queue, on a later frame than Send. While the browser says it is offline (its
// offline event; online is only a hint, so the content probe still decides), requests end at once
// with a network error, as with the network switched off.
class FetchHttpClient final : public HttpClient {
public:
    static constexpr const char* NETWORK_OFF_ERROR = "Network is unreachable (network switched off)";
    static constexpr const char* OFFLINE_ERROR = "Network is unreachable (the browser is offline)";
    static constexpr std::size_t DEFAULT_MAX_BODY_BYTES = 64u * 1024u * 1024u;

    explicit FetchHttpClient(MainThreadQueue& queue, std::size_t maxBodyBytes = DEFAULT_MAX_BODY_BYTES);
    ~FetchHttpClient() override;
    FetchHttpClient(const FetchHttpClient&) = delete;
    FetchHttpClient& operator=(const FetchHttpClient&) = delete;

    void Send(HttpRequest request, Completion onDone) override;
    // Switching off also ends the requests in flight with the network error.
    void SetNetworkEnabled(bool enabled) override;
    bool IsNetworkEnabled() const override { return _NetworkEnabled; }

    // The browser went offline or online (see the bindings in the .cpp).
    static void _OnBrowserOnline(bool online);
    // The page's answer to request `id` (see the bindings in the .cpp).
    static void _Finished(int id, int status, const std::string& headers, const std::string& body, const std::string& error);

private:
    // Ends this client's requests in flight with `error`, or drops them when `error` is empty.
    void _EndInFlight(const char* error);

    MainThreadQueue& _Queue;
    const std::size_t _MaxBodyBytes;
    bool _NetworkEnabled = true;
    // Whether the browser is online: navigator.onLine, then its online and offline events.
    static bool _BrowserOnline;
};

}
