#pragma once

#include "platform/backends/curl/ca_store.h"
#include "platform/backends/curl/curl_http_options.h"
#include "platform/core/main_thread_queue.h"
#include "platform/kinds/http.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace orvane {

class CurlTransfer;

// The HTTP client on libcurl. One network thread drives curl's multi handle; Send only hands the
// request over. Each request holds a work ticket from the main-thread queue until its completion has
// been posted, so completions always run on the main thread during a later queue.Drain().
//
// Destruction cancels what is in flight: transfers are dropped, their tickets released, and
// completions already posted but not yet drained are skipped.
class CurlHttpClient final : public HttpClient {
public:
    static constexpr const char* NETWORK_OFF_ERROR = "Network is unreachable (network switched off)";

    CurlHttpClient(MainThreadQueue& queue, CurlHttpOptions options = {});
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    void Send(HttpRequest request, Completion onDone) override;

    // Switching off also ends the requests in flight with the network error.
    void SetNetworkEnabled(bool enabled) override;
    bool IsNetworkEnabled() const override { return _NetworkEnabled.load(); }

    // What this client trusts (PEM): the system bundle plus the extra CAs, or empty for the system
    // store alone. Other clients of the same servers (the media player's streams) trust the same.
    const std::string& TrustedCertificates() const { return _CaBundle; }

private:
    void _Run();
    void _Start(std::unique_ptr<CurlTransfer> transfer, std::vector<std::unique_ptr<CurlTransfer>>& active);
    void _FailAll(std::vector<std::unique_ptr<CurlTransfer>>& active, HttpFailure failure, const std::string& error);
    void _CollectFinished(std::vector<std::unique_ptr<CurlTransfer>>& active);

    MainThreadQueue& _Queue;
    const CurlHttpOptions _Options;
    // The system bundle plus the extra CAs, or empty for the system store alone.
    const std::string _CaBundle;
    // The bundle parsed, shared with every client that trusts the same; transfers point to it.
    std::shared_ptr<const CaStore> _CaStore; // made and used on the transfer thread
    std::shared_ptr<std::atomic<bool>> _Alive;
    std::atomic<bool> _NetworkEnabled { true };

    void* _Multi = nullptr;
    std::mutex _Mutex;
    std::vector<std::unique_ptr<CurlTransfer>> _Incoming;
    bool _Stopping = false;
    std::thread _Thread;
};

}
