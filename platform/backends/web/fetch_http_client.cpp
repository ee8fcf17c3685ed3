/*
 * Sends HTTP requests with the page's fetch and hands the answers back through the main-thread
 * queue. Send files the completion under a new id and starts the fetch; the page later calls
 * _Finished with that id, which takes the entry out, builds the response and completes it. Going
 * offline, switching the network off or destroying a client ends requests early through
 * _EndInFlight. An entry leaves the shared table before it is completed, so a request is not
 * answered twice. The table, the client list and the online flag are shared by all clients.
 */
#include "platform/backends/web/fetch_http_client.h"

#include "platform/core/log.h"

#include <emscripten.h>
#include <emscripten/bind.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <sstream>
#include <vector>

namespace orvane {

namespace {

// `owner` is only compared with a client's address, never followed. `complete` holds the request's
// work ticket, so destroying an entry also lets go of that hold on the ticket.
struct InFlightEntry {
    const FetchHttpClient* owner;
    std::function<void(HttpResponse)> complete;
};

// Requests in flight by id: the page answers by id, and a request may have been ended by then.
std::map<int, std::unique_ptr<InFlightEntry>>& InFlight()
{
    static std::map<int, std::unique_ptr<InFlightEntry>> requests;
    return requests;
}

// Counted up for each request sent, so a late answer to an ended request does not hit a newer
// one's entry.
int nextId = 1;

// fetch() with the request's method, headers, body and time-out; the answer comes back through
// orvaneFetchFinished: the status (0: no answer), the headers as "name: value" lines, the body's
// bytes and the error text. A body announced longer than the bound is refused on its headers.
EM_JS(void, orvane_fetch_start, (int id, const char* method, const char* url, const char* headers, const char* body, int bodyLength, double timeoutMs, double maxBodyBytes), {
    const request = {
        method: UTF8ToString(method),
        headers: JSON.parse(UTF8ToString(headers)),
        redirect: 'follow',
        credentials: 'omit',
        cache: 'no-store',
    };
    if (bodyLength > 0)
        request.body = HEAPU8.slice(body, body + bodyLength);
    const address = UTF8ToString(url);
    const controller = new AbortController();
    request.signal = controller.signal;
    let timedOut = false;
    const timer = setTimeout(() => { timedOut = true; controller.abort(); }, timeoutMs);
    const finish = (status, headerText, bytes, error) => {
        clearTimeout(timer);
        Module['orvaneFetchFinished'](id, status, headerText, bytes, error);
    };
    fetch(address, request).then(async (response) => {
        let headerText = "";
        response.headers.forEach((value, name) => { headerText += name + ': ' + value + '\n'; });
        const announced = Number(response.headers.get('content-length') || 0);
        if (announced > maxBodyBytes) {
            // The headers are in but the body is not: aborting here saves downloading it.
            controller.abort();
            // _Finished looks for the words "larger than" to report TooLarge, so a new wording
            // must keep them.
            finish(0, "", new Uint8Array(0), 'Response of ' + announced + ' bytes is larger than the ' + maxBodyBytes + ' allowed');
            return;
        }
        const bytes = new Uint8Array(await response.arrayBuffer());
        if (bytes.length > maxBodyBytes) {
            // Checked again on the real bytes: a chunked answer announces no length and counts as
            // 0 above, and a compressed one announces its packed size, while arrayBuffer gives the
            // unpacked body.
            finish(0, "", new Uint8Array(0), 'Response is larger than the ' + maxBodyBytes + ' bytes allowed');
            return;
        }
        finish(response.status, headerText, bytes, response.ok ? "" : 'HTTP ' + response.status + ' ' + response.statusText);
    }).catch((error) => {
        finish(0, "", new Uint8Array(0), timedOut ? 'Operation timed out after ' + timeoutMs + ' milliseconds' : 'Could not reach the server (' + error.message + ')');
    });
});

// navigator.onLine now, and its changes through orvaneBrowserOnline.
EM_JS(int, orvane_watch_online, (), {
    addEventListener('online', () => Module['orvaneBrowserOnline'](true));
    addEventListener('offline', () => Module['orvaneBrowserOnline'](false));
    return navigator.onLine === false ? 0 : 1;
});

// The living clients, for the static offline handler to reach. The constructor adds and the
// destructor removes, so the pointers stay valid.
std::vector<FetchHttpClient*>& Clients()
{
    static std::vector<FetchHttpClient*> clients;
    return clients;
}

std::string HeadersJson(const std::vector<std::pair<std::string, std::string>>& headers)
{
    auto quoted = [](const std::string& text) {
        std::string out = "\"";
        for (unsigned char c : text) {
            // Quotes and backslashes get a backslash, so a"b becomes a\"b. Control characters
            // become blanks: JSON allows none raw inside a string, and JSON.parse would throw on
            // them.
            if (c == '"' || c == '\\')
                out += '\\', out += char(c);
            else if (c < 0x20)
                out += ' ';
            else
                out += char(c);
        }
        return out + "\"";
    };
    std::string json = "{";
    for (const auto& [name, value] : headers)
        json += (json.size() > 1 ? "," : "") + quoted(name) + ":" + quoted(value);
    return json + "}";
}

std::map<std::string, std::string> ParseHeaders(const std::string& text)
{
    std::map<std::string, std::string> headers;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // The first colon splits the line, so a value may hold colons itself. Names end up in
        // lower case, a repeated name keeps its last value, and a value of blanks alone becomes
        // empty, as npos makes erase take everything.
        auto colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        std::string name = line.substr(0, colon);
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        auto value = line.substr(colon + 1);
        value.erase(0, value.find_first_not_of(' '));
        headers[name] = value;
    }
    return headers;
}

}

bool FetchHttpClient::_BrowserOnline = true;

FetchHttpClient::FetchHttpClient(MainThreadQueue& queue, std::size_t maxBodyBytes)
    : _Queue(queue)
    , _MaxBodyBytes(maxBodyBytes)
{
    // A static initializer runs once, so the page gets one pair of listeners however many clients
    // are made.
    static const bool watching = [] {
        _BrowserOnline = orvane_watch_online() != 0;
        return true;
    }();
    (void)watching;
    Clients().push_back(this);
}

FetchHttpClient::~FetchHttpClient()
{
    // Leaves the list first, then drops its requests without calling their onDone.
    Clients().erase(std::remove(Clients().begin(), Clients().end(), this), Clients().end());
    _EndInFlight(nullptr);
}

void FetchHttpClient::_OnBrowserOnline(bool online)
{
    if (online == _BrowserOnline)
        return;
    _BrowserOnline = online;
    DebugLog::Info(online ? "The browser is online again" : "The browser is offline");
    if (!online)
        for (auto* client : Clients())
            client->_EndInFlight(OFFLINE_ERROR);
}

void FetchHttpClient::Send(HttpRequest request, Completion onDone)
{
    // The ticket is taken before the network check, so a refused request goes through the queue
    // like an answered one. It is shared because std::function needs a callable that can be
    // copied.
    auto ticket = std::make_shared<WorkTicket>(_Queue.StartWork());
    auto complete = [onDone = std::move(onDone), ticket](HttpResponse response) mutable {
        ticket->Complete([onDone = std::move(onDone), response = std::move(response)]() mutable { onDone(std::move(response)); });
    };
    // With the network switched off and the browser offline, the switch wins and the failure is
    // NetworkOff.
    if (!_NetworkEnabled || !_BrowserOnline) {
        HttpResponse response;
        response.failure = _NetworkEnabled ? HttpFailure::NoAnswer : HttpFailure::NetworkOff;
        response.error = _NetworkEnabled ? OFFLINE_ERROR : NETWORK_OFF_ERROR;
        complete(std::move(response));
        return;
    }
    const int id = nextId++;
    // A request can lower the client's bound but not raise it: with a bound of 64 MiB, a request
    // for 1 MiB gets 1 MiB, one for 100 MiB gets 64, and 0 means the client's own.
    const std::size_t bound = request.maxBodyBytes == 0 ? _MaxBodyBytes : std::min(_MaxBodyBytes, request.maxBodyBytes);
    InFlight()[id] = std::make_unique<InFlightEntry>(InFlightEntry { this, std::move(complete) });
    const auto timeout = request.totalTimeout;
    // These pointers need to last only for the call: the page decodes the strings and slices a
    // copy of the body before it returns, so the request may end with Send.
    orvane_fetch_start(id, request.method.c_str(), request.url.c_str(), HeadersJson(request.headers).c_str(), request.body.data(),
        static_cast<int>(request.body.size()), static_cast<double>(timeout.count()), static_cast<double>(bound));
}

void FetchHttpClient::SetNetworkEnabled(bool enabled)
{
    _NetworkEnabled = enabled;
    if (!enabled)
        _EndInFlight(NETWORK_OFF_ERROR);
}

void FetchHttpClient::_EndInFlight(const char* error)
{
    // The page's later answers to these find no entry and are dropped.
    for (auto it = InFlight().begin(); it != InFlight().end();) {
        if (it->second->owner != this) {
            ++it;
            continue;
        }
        // Taken out before the erase, which would destroy it; erase returns the next entry, so the
        // loop must not step on as well.
        auto entry = std::move(it->second);
        it = InFlight().erase(it);
        if (!error)
            continue; // the client is going: its work tickets end with the entries
        HttpResponse response;
        // Compares the pointers, not the text: callers pass the class constant itself.
        response.failure = error == NETWORK_OFF_ERROR ? HttpFailure::NetworkOff : HttpFailure::NoAnswer;
        response.error = error;
        entry->complete(std::move(response));
    }
}

void FetchHttpClient::_Finished(int id, int status, const std::string& headers, const std::string& body, const std::string& error)
{
    auto found = InFlight().find(id);
    if (found == InFlight().end())
        return;
    auto entry = std::move(found->second);
    InFlight().erase(found);
    HttpResponse response;
    response.status = status;
    response.headers = ParseHeaders(headers);
    if (status == 0) {
        // The page's words tell the failures apart (see orvane_fetch_start).
        response.failure = HttpFailure::NoAnswer;
        if (error.find("larger than") != std::string::npos)
            response.failure = HttpFailure::TooLarge;
        else if (error.find("timed out") != std::string::npos)
            response.failure = HttpFailure::TimedOut;
        response.error = error.empty() ? "Could not reach the server" : error;
    } else {
        // The body is kept for error statuses too, so a 404 arrives with failure Status, its "HTTP
        // 404" text and the server's page.
        response.body = body;
        if (status >= 400) {
            response.failure = HttpFailure::Status;
            response.error = error;
        }
    }
    entry->complete(std::move(response));
}

EMSCRIPTEN_BINDINGS(orvane_fetch_http_client)
{
    // The names must match those the scripts look up on Module. The page passes the body as a
    // Uint8Array, which embind copies into the std::string byte for byte, so binary data survives.
    emscripten::function("orvaneFetchFinished", &FetchHttpClient::_Finished);
    emscripten::function("orvaneBrowserOnline", &FetchHttpClient::_OnBrowserOnline);
}

}
