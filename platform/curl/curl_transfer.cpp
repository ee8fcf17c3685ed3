/*
 * Carries one HTTP request through a curl easy handle and turns the outcome into an HttpResponse.
 * Prepare must succeed before the handle is run; while it runs, curl calls _OnHeader and _OnBody,
 * which collect the answer in this object. Finish then builds the response from what was
 * collected, and Complete passes it to the caller's callback through the work ticket. Curl holds
 * raw pointers to this object and its buffers, so it must stay at one address until the handle is
 * cleaned up.
 */
#include "platform/curl/curl_transfer.h"

#include "platform/log.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace orvane {

namespace {

// Returns a view into the caller's text, which must outlive it. The casts matter because isspace
// is undefined for negative char values.
std::string_view Trim(std::string_view text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

std::string LowerCase(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
        [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// HTTP/2 status lines carry no reason phrase; the error text still names the status the usual way.
std::string_view ReasonPhrase(long status)
{
    switch (status) {
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 410: return "Gone";
    case 413: return "Payload Too Large";
    case 422: return "Unprocessable Entity";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    default: return "";
    }
}

bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

}

CurlTransfer::CurlTransfer(HttpRequest request, HttpClient::Completion onDone, WorkTicket ticket)
    : _Request(std::move(request))
    , _OnDone(std::move(onDone))
    , _Ticket(std::move(ticket))
{
}

// The handle goes first because it still points at the header list, which curl does not copy. Both
// members may be null here if Prepare failed or never ran.
CurlTransfer::~CurlTransfer()
{
    if (_Easy)
        curl_easy_cleanup(_Easy);
    curl_slist_free_all(_RequestHeaders);
}

bool CurlTransfer::Prepare(const CurlHttpOptions& options, const CaStore* caStore, std::string& error)
{
    // Only the address is kept, and _OnBody and Finish read the size limit through it, so the
    // options must outlive the transfer.
    _Options = &options;
    _Easy = curl_easy_init();
    if (!_Easy) {
        error = "Out of memory (curl could not start a transfer)";
        return false;
    }
    const bool secure = _Request.url.rfind("https:", 0) == 0;
    CURL* easy = _Easy;
    // Lets whoever holds only the easy handle get back to this object.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, this);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, _ErrorBuffer);
    // Keeps curl from using signals for its timeouts, which would be unsafe in a process with
    // several threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect never downgrades an https request to plain http.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    // 2 is the value that makes curl match the certificate's name against the host.
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (caStore)
        caStore->UseFor(easy);
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_USERAGENT, options.userAgent.c_str());
    // To curl, zero means its built-in default for connecting but no limit at all for the total
    // time.
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(_Request.connectTimeout.count()));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(_Request.totalTimeout.count()));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &CurlTransfer::_OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &CurlTransfer::_OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);

    if (_Request.method == "GET" || _Request.method.empty()) {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else if (_Request.method == "HEAD") {
        // Without this curl would wait for a body that a HEAD answer never carries.
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else {
        // CUSTOMREQUEST swaps only the verb. A PUT with a body is thus sent the way a POST is,
        // under its own name, while a DELETE without one skips the body options.
        if (_Request.method != "POST")
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, _Request.method.c_str());
        if (_Request.method == "POST" || !_Request.body.empty()) {
            // Curl keeps this pointer without copying, so _Request.body must not change until the
            // transfer ends. The explicit size lets the body contain zero bytes.
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, _Request.body.data());
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(_Request.body.size()));
        }
    }
    if (!_AddRequestHeaders()) {
        error = "Out of memory (curl could not take the request headers)";
        return false;
    }
    if (curl_easy_setopt(easy, CURLOPT_URL, _Request.url.c_str()) != CURLE_OK) {
        error = "URL rejected: Malformed input to a URL function";
        return false;
    }
    return true;
}

// Builds the list locally and stores it in _RequestHeaders only once complete, so each failure
// path has to free what it built.
bool CurlTransfer::_AddRequestHeaders()
{
    // A body sent in one go needs no "100 Continue" round trip, which some servers never answer.
    curl_slist* list = curl_slist_append(nullptr, "Expect:");
    if (!list)
        return false;
    for (const auto& [name, value] : _Request.headers) {
        // A line break would end the header early and turn the rest into a line of its own, and a
        // colon would move the end of the name. Such a header is skipped and the request still
        // goes out.
        if (name.empty() || HasLineBreak(name) || HasLineBreak(value) || name.find(':') != std::string::npos) {
            DebugLog::Warning("HTTP: a request header with a malformed name or value was left out (" +
                (HasLineBreak(name) ? std::string("unprintable name") : name) + ")");
            continue;
        }
        // "Name;" is curl's way of sending a header with an empty value.
        const std::string line = value.empty() ? name + ";" : name + ": " + value;
        // On failure curl_slist_append returns null and leaves the old list intact, so `list` is
        // overwritten only after the check.
        curl_slist* longer = curl_slist_append(list, line.c_str());
        if (!longer) {
            curl_slist_free_all(list);
            return false;
        }
        list = longer;
    }
    _RequestHeaders = list;
    curl_easy_setopt(_Easy, CURLOPT_HTTPHEADER, _RequestHeaders);
    return true;
}

size_t CurlTransfer::_OnBody(char* data, size_t size, size_t count, void* self)
{
    auto& transfer = *static_cast<CurlTransfer*>(self);
    const size_t bytes = size * count;
    // A body of exactly maxBodyBytes is accepted. Returning fewer bytes than were offered makes
    // curl abort with a write error, and the flag lets Finish name the real cause.
    if (transfer._Body.size() + bytes > transfer._Options->maxBodyBytes) {
        transfer._BodyTooLarge = true;
        return 0;
    }
    transfer._Body.append(data, bytes);
    return bytes;
}

// Curl calls this once per header line, including the blank one that ends the block, which has no
// colon and is ignored.
size_t CurlTransfer::_OnHeader(char* data, size_t size, size_t count, void* self)
{
    auto& transfer = *static_cast<CurlTransfer*>(self);
    const size_t bytes = size * count;
    const std::string_view line = Trim(std::string_view(data, bytes));
    if (line.rfind("HTTP/", 0) == 0) {
        // Each response of a redirect chain (or an interim 100) starts afresh: only the last one counts.
        transfer._StatusLine = std::string(line);
        transfer._ResponseHeaders.clear();
        return bytes;
    }
    const auto colon = line.find(':');
    if (colon == std::string_view::npos || colon == 0)
        return bytes;
    std::string name = LowerCase(Trim(line.substr(0, colon)));
    const std::string_view value = Trim(line.substr(colon + 1));
    // Names are stored in lower case, so lookups must use "etag", not "ETag". A repeated header is
    // joined to the first: "a" and "b" become "a, b".
    auto [entry, inserted] = transfer._ResponseHeaders.try_emplace(std::move(name), value);
    if (!inserted)
        entry->second.append(", ").append(value);
    return bytes;
}

std::string CurlTransfer::_StatusText(long status) const
{
    // "HTTP/1.1 404 Not Found" as received; a line without a reason phrase gets the usual one.
    std::string_view line = _StatusLine;
    if (line.empty())
        return "HTTP/1.1 " + std::to_string(status) + " " + std::string(ReasonPhrase(status));
    const auto firstSpace = line.find(' ');
    const auto secondSpace = firstSpace == std::string_view::npos ? firstSpace : line.find(' ', firstSpace + 1);
    // In "HTTP/1.1 404 Not Found" text follows the second space, so the line is returned as it is.
    // "HTTP/2 404" has no second space and becomes "HTTP/2 404 Not Found".
    if (secondSpace != std::string_view::npos && !Trim(line.substr(secondSpace)).empty())
        return std::string(line);
    const std::string_view reason = ReasonPhrase(status);
    return reason.empty() ? std::string(line) : std::string(Trim(line)) + " " + std::string(reason);
}

HttpResponse CurlTransfer::NetworkFailure(std::string error)
{
    HttpResponse response;
    response.isNetworkError = true;
    response.error = std::move(error);
    return response;
}

// Call it once, after Prepare: it reads _Options and moves the body and headers out.
HttpResponse CurlTransfer::Finish(CURLcode result)
{
    if (result != CURLE_OK) {
        std::string error;
        if (_BodyTooLarge)
            error = "Response body larger than " + std::to_string(_Options->maxBodyBytes) + " bytes";
        else if (_ErrorBuffer[0] != '\0')
            error = std::string(Trim(_ErrorBuffer));
        else
            error = curl_easy_strerror(result);
        // Half a body is no body: nobody may mistake a cut-off answer for the real one.
        HttpResponse response = NetworkFailure(std::move(error));
        // The status may be set even on a failure, for instance 200 when the connection broke in
        // mid-body, so callers must look at isNetworkError first.
        curl_easy_getinfo(_Easy, CURLINFO_RESPONSE_CODE, &response.status);
        return response;
    }
    HttpResponse response;
    curl_easy_getinfo(_Easy, CURLINFO_RESPONSE_CODE, &response.status);
    response.body = std::move(_Body);
    response.headers = std::move(_ResponseHeaders);
    if (response.status >= 400) {
        response.isHttpError = true;
        response.error = _StatusText(response.status);
    }
    return response;
}

// The flag is read when the ticket runs the closure, not now, so a response whose flag was cleared
// in between is dropped silently. The callback is moved out, so this works only once.
void CurlTransfer::Complete(HttpResponse response, std::shared_ptr<std::atomic<bool>> alive)
{
    _Ticket.Complete([alive = std::move(alive), onDone = std::move(_OnDone), response = std::move(response)]() mutable {
        if (alive->load() && onDone)
            onDone(std::move(response));
    });
}

}
