#pragma once

#include "platform/backends/curl/ca_store.h"
#include "platform/backends/curl/curl_http_options.h"
#include "platform/core/main_thread_queue.h"
#include "platform/kinds/http.h"

#include <curl/curl.h>

#include <memory>
#include <string>

namespace orvane {

// One request on its way through curl: the easy handle, what it sends, what has arrived so far, and
// the ticket and completion that hand the result to the main thread. Lives on the network thread
// once sent.
class CurlTransfer {
public:
    CurlTransfer(HttpRequest request, HttpClient::Completion onDone, WorkTicket ticket);
    ~CurlTransfer();
    CurlTransfer(const CurlTransfer&) = delete;
    CurlTransfer& operator=(const CurlTransfer&) = delete;

    // Builds the easy handle; false (with the reason in `error`) when curl refuses the request.
    // `caStore` must outlive the transfer; null means the system store alone.
    bool Prepare(const CurlHttpOptions& options, const CaStore* caStore, std::string& error);
    CURL* Handle() const { return _Easy; }

    // The response for a transfer that curl has finished with `result`.
    HttpResponse Finish(CURLcode result);
    static HttpResponse NetworkFailure(HttpFailure failure, std::string error);

    // Posts the completion to the main thread (skipped there once `alive` is false) and ends the work.
    void Complete(HttpResponse response, std::shared_ptr<std::atomic<bool>> alive);

private:
    static size_t _OnBody(char* data, size_t size, size_t count, void* self);
    static size_t _OnHeader(char* data, size_t size, size_t count, void* self);
    bool _AddRequestHeaders();
    std::size_t _BodyLimit() const;
    // At the end of a response's headers: false when its Content-Length is over the limit.
    bool _AcceptAnnouncedLength();
    std::string _StatusText(long status) const;

    HttpRequest _Request;
    HttpClient::Completion _OnDone;
    WorkTicket _Ticket;
    const CurlHttpOptions* _Options = nullptr;
    CURL* _Easy = nullptr;
    curl_slist* _RequestHeaders = nullptr;
    std::string _Body;
    std::map<std::string, std::string> _ResponseHeaders;
    std::string _StatusLine;
    bool _BodyTooLarge = false;
    // The body of a status-only request began, and the transfer was ended there on purpose.
    bool _StoppedAtBody = false;
    // The Content-Length that got the response refused, when that was why.
    std::string _AnnouncedLength;
    // Set for a failed TLS handshake or certificate check: logged on the main thread.
    std::string _TlsWarning;
    char _ErrorBuffer[CURL_ERROR_SIZE] = {};
};

}
