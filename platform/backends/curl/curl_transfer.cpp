/*
 * Carries one request from its curl setup to the posted answer. Prepare turns the request into an
 * easy handle; while curl runs it, _OnHeader and _OnBody collect the status line, headers and
 * body, and stop the transfer by returning 0. The flags they set (_StoppedAtBody, _BodyTooLarge)
 * let Finish tell a deliberate stop from a real write error when it turns curl's result into a
 * response. Complete then moves the response and the caller's completion into a step for the main
 * thread. Finish and Complete move members out, so each is good for one call.
 */
#include "platform/backends/curl/curl_transfer.h"

#include "platform/core/log.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace orvane {

namespace {

// The result is a view into the caller's text, so it must not outlive that text. The casts matter:
// std::isspace is undefined for a negative char, which a byte above 127 can be.
std::string_view Trim(std::string_view text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

// Header names go through this before they are stored, so a lookup such as "content-length"
// matches whatever case the server used.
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

// A line break inside a header would end it early and turn the rest into a header of its own.
bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

// The failures of the secure channel itself: a refused certificate, a failed handshake, a CA store
// that cannot be used. They look like "no network" to the caller and must not pass for one in the log.
bool IsTlsFailure(CURLcode result)
{
    switch (result) {
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_USE_SSL_FAILED:
        return true;
    default:
        return false;
    }
}

// "https://host:port" of an address, for a log line that names the server and nothing else.
std::string_view Origin(std::string_view url)
{
    const auto scheme = url.find("://");
    if (scheme == std::string_view::npos)
        return url.substr(0, url.find_first_of("/?#"));
    return url.substr(0, url.find_first_of("/?#", scheme + 3));
}

// The status of an "HTTP/x 200 OK" line; 0 when it has none.
long StatusOf(std::string_view statusLine)
{
    const auto space = statusLine.find(' ');
    if (space == std::string_view::npos)
        return 0;
    long status = 0;
    // At most three characters are read: for "HTTP/1.1 404 Not Found" the status grows 4, 40, 404.
    // Any other character among them gives 0.
    for (char c : statusLine.substr(space + 1, 3)) {
        if (c < '0' || c > '9')
            return 0;
        status = status * 10 + (c - '0');
    }
    return status;
}

}

CurlTransfer::CurlTransfer(HttpRequest request, HttpClient::Completion onDone, WorkTicket ticket)
    : _Request(std::move(request))
    , _OnDone(std::move(onDone))
    , _Ticket(std::move(ticket))
{
}

CurlTransfer::~CurlTransfer()
{
    // The handle goes before the header list, which curl uses without copying. By now the handle
    // must already be out of the multi handle.
    if (_Easy)
        curl_easy_cleanup(_Easy);
    curl_slist_free_all(_RequestHeaders);
}

// Curl keeps the address of this object, its error buffer and its request data, so the transfer
// must stay where it is until the handle is cleaned up. `options` is kept by pointer too, for
// _BodyLimit. After a false return the handle may exist; the destructor frees it.
bool CurlTransfer::Prepare(const CurlHttpOptions& options, const CaStore* caStore, std::string& error)
{
    _Options = &options;
    _Easy = curl_easy_init();
    if (!_Easy) {
        error = "Out of memory (curl could not start a transfer)";
        return false;
    }
    const bool secure = _Request.url.rfind("https:", 0) == 0;
    CURL* easy = _Easy;
    curl_easy_setopt(easy, CURLOPT_PRIVATE, this);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, _ErrorBuffer);
    // Keeps curl from using signals for its timeouts, which does not work in a process with
    // several threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect never downgrades an https request to plain http.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, _Request.followRedirects ? 1L : 0L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (caStore)
        caStore->UseFor(easy);
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_USERAGENT, options.userAgent.c_str());
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(_Request.connectTimeout.count()));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(_Request.totalTimeout.count()));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &CurlTransfer::_OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &CurlTransfer::_OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);

    if (_Request.method == "GET" || _Request.method.empty()) {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else if (_Request.method == "HEAD") {
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else {
        // CURLOPT_CUSTOMREQUEST changes just the verb; the body options below decide whether a
        // body is sent. A DELETE without a body therefore sends none, while a POST always sets
        // one, if need be of zero bytes.
        if (_Request.method != "POST")
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, _Request.method.c_str());
        if (_Request.method == "POST" || !_Request.body.empty()) {
            // Curl does not copy this data; it reads it from _Request during the transfer. The
            // explicit size lets a body contain zero bytes.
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

bool CurlTransfer::_AddRequestHeaders()
{
    // A body sent in one go needs no "100 Continue" round trip, which some servers never answer.
    curl_slist* list = curl_slist_append(nullptr, "Expect:");
    if (!list)
        return false;
    for (const auto& [name, value] : _Request.headers) {
        // A malformed header is skipped and the request still goes out. The name is logged unless
        // it has a line break; the value is not logged.
        if (name.empty() || HasLineBreak(name) || HasLineBreak(value) || name.find(':') != std::string::npos) {
            DebugLog::Warning("HTTP: a request header with a malformed name or value was left out (" +
                (HasLineBreak(name) ? std::string("unprintable name") : name) + ")");
            continue;
        }
        // "Name;" is curl's way of sending a header with an empty value.
        const std::string line = value.empty() ? name + ";" : name + ": " + value;
        // On failure curl_slist_append returns null and leaves the old list alone, so the old
        // pointer is kept until the call has succeeded and can still be freed.
        curl_slist* longer = curl_slist_append(list, line.c_str());
        if (!longer) {
            curl_slist_free_all(list);
            return false;
        }
        list = longer;
    }
    // The member keeps the list alive for the transfer and hands it to the destructor to free.
    _RequestHeaders = list;
    curl_easy_setopt(_Easy, CURLOPT_HTTPHEADER, _RequestHeaders);
    return true;
}

size_t CurlTransfer::_OnBody(char* data, size_t size, size_t count, void* self)
{
    auto& transfer = *static_cast<CurlTransfer*>(self);
    const size_t bytes = size * count;
    // Returning fewer bytes than offered makes curl end the transfer with CURLE_WRITE_ERROR.
    // Finish sees _StoppedAtBody and treats that as success.
    if (transfer._Request.statusOnly) {
        transfer._StoppedAtBody = true;
        return 0;
    }
    // Checked before the append, so the stored body stays within the limit. With a limit of 10 and
    // 8 bytes held, 2 more are taken and 3 more are refused.
    if (transfer._Body.size() + bytes > transfer._BodyLimit()) {
        transfer._BodyTooLarge = true;
        return 0;
    }
    transfer._Body.append(data, bytes);
    return bytes;
}

size_t CurlTransfer::_OnHeader(char* data, size_t size, size_t count, void* self)
{
    auto& transfer = *static_cast<CurlTransfer*>(self);
    const size_t bytes = size * count;
    const std::string_view line = Trim(std::string_view(data, bytes));
    // The blank line ends a response's headers. Returning 0 here stops the transfer before an
    // oversized body is downloaded.
    if (line.empty())
        return transfer._AcceptAnnouncedLength() ? bytes : 0;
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
    // Repeated headers are joined in order of arrival: "a" and then "b" become "a, b".
    auto [entry, inserted] = transfer._ResponseHeaders.try_emplace(std::move(name), value);
    if (!inserted)
        entry->second.append(", ").append(value);
    return bytes;
}

std::size_t CurlTransfer::_BodyLimit() const
{
    const std::size_t own = _Options->maxBodyBytes;
    // A request can lower the client's limit but not raise it; 0 means it sets none. With 256 MiB
    // for the client, a request for 1 MiB gets 1 MiB and one for 1 GiB gets 256 MiB.
    return _Request.maxBodyBytes == 0 ? own : std::min(own, _Request.maxBodyBytes);
}

bool CurlTransfer::_AcceptAnnouncedLength()
{
    // Only the final answer's body is kept: a redirect's or an interim response's is not.
    const long status = StatusOf(_StatusLine);
    if (status < 200 || (status >= 300 && status < 400) || _Request.statusOnly)
        return true;
    const auto length = _ResponseHeaders.find("content-length");
    if (length == _ResponseHeaders.end())
        return true;
    const std::string_view digits = length->second;
    const bool number = !digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos;
    // More digits than the limit has is more bytes than the limit, without parsing a huge number.
    const std::string limit = std::to_string(_BodyLimit());
    // Digit strings of equal length compare as text in the same order as their numbers. With a
    // limit of 1000, "999" passes by length, "1000" by comparison, and "1001" is refused. A value
    // that is not plain digits, such as two lengths joined as "5, 5", passes here; _OnBody still
    // counts the bytes.
    if (!number || digits.size() < limit.size() || (digits.size() == limit.size() && digits <= limit))
        return true;
    _BodyTooLarge = true;
    _AnnouncedLength = std::string(digits);
    return false;
}

std::string CurlTransfer::_StatusText(long status) const
{
    // "HTTP/1.1 404 Not Found" as received; a line without a reason phrase gets the usual one.
    std::string_view line = _StatusLine;
    if (line.empty())
        return "HTTP/1.1 " + std::to_string(status) + " " + std::string(ReasonPhrase(status));
    const auto firstSpace = line.find(' ');
    const auto secondSpace = firstSpace == std::string_view::npos ? firstSpace : line.find(' ', firstSpace + 1);
    // "HTTP/2 404" has no second space, so it goes on to become "HTTP/2 404 Not Found". A status
    // ReasonPhrase does not know leaves the line as received.
    if (secondSpace != std::string_view::npos && !Trim(line.substr(secondSpace)).empty())
        return std::string(line);
    const std::string_view reason = ReasonPhrase(status);
    return reason.empty() ? std::string(line) : std::string(Trim(line)) + " " + std::string(reason);
}

HttpResponse CurlTransfer::NetworkFailure(HttpFailure failure, std::string error)
{
    HttpResponse response;
    response.failure = failure;
    response.error = std::move(error);
    return response;
}

HttpResponse CurlTransfer::Finish(CURLcode result)
{
    if (result != CURLE_OK && !(_StoppedAtBody && result == CURLE_WRITE_ERROR)) {
        std::string error;
        // The size limit comes first because curl itself reports such a stop as a mere write
        // error. Otherwise curl's detailed message is preferred to the general text for the code.
        if (_BodyTooLarge && !_AnnouncedLength.empty())
            error = "Response body of " + _AnnouncedLength + " bytes (Content-Length) is larger than the limit of "
                + std::to_string(_BodyLimit()) + " bytes";
        else if (_BodyTooLarge)
            error = "Response body larger than " + std::to_string(_BodyLimit()) + " bytes";
        else if (_ErrorBuffer[0] != '\0')
            error = std::string(Trim(_ErrorBuffer));
        else
            error = curl_easy_strerror(result);
        HttpFailure failure = HttpFailure::NoAnswer;
        if (_BodyTooLarge)
            failure = HttpFailure::TooLarge;
        else if (result == CURLE_OPERATION_TIMEDOUT)
            failure = HttpFailure::TimedOut;
        else if (IsTlsFailure(result))
            failure = HttpFailure::Untrusted;
        // Built before `error` is moved into the response below. It is only stored here, as Finish
        // runs on the network thread; Complete takes it along to be logged.
        if (failure == HttpFailure::Untrusted)
            _TlsWarning = "TLS: the secure connection to " + std::string(Origin(_Request.url)) + " failed: " + error;
        // Half a body is no body: nobody may mistake a cut-off answer for the real one.
        HttpResponse response = NetworkFailure(failure, std::move(error));
        // A failed transfer can still have a status, for instance when time ran out in the middle
        // of a body. It is 0 when no response arrived.
        curl_easy_getinfo(_Easy, CURLINFO_RESPONSE_CODE, &response.status);
        return response;
    }
    HttpResponse response;
    curl_easy_getinfo(_Easy, CURLINFO_RESPONSE_CODE, &response.status);
    response.body = std::move(_Body);
    response.headers = std::move(_ResponseHeaders);
    // An error status keeps its body and headers, so the caller can read the server's explanation.
    if (response.status >= 400) {
        response.failure = HttpFailure::Status;
        response.error = _StatusText(response.status);
    }
    return response;
}

void CurlTransfer::Complete(HttpResponse response, std::shared_ptr<std::atomic<bool>> alive)
{
    // The step owns all it needs, so the transfer can be destroyed before the step runs.
    _Ticket.Complete([alive = std::move(alive), onDone = std::move(_OnDone), response = std::move(response),
                         warning = std::move(_TlsWarning)]() mutable {
        // Checked when the step runs, not when it is posted, so a client destroyed in between
        // silences both the warning and the completion.
        if (!alive->load())
            return;
        if (!warning.empty())
            DebugLog::Warning(warning);
        if (onDone)
            onDone(std::move(response));
    });
}

}
