/*
 * Queues analytics events in the page's storage and posts them to the relay in batches of up to
 * 25. LogEvent and SetCurrentScreen go through _Queue to the script, which adds session data,
 * stores the event and sets a timer. A batch leaves the queue on success or on a 4xx answer other
 * than 429, since sending a refused batch again would block those behind it; otherwise it stays
 * and is tried again after five send delays. An empty _CollectUrl means the service is off.
 */
#include "platform/backends/web/web_analytics_service.h"

#include "platform/core/log.h"

#include <emscripten.h>

namespace orvane {

namespace {

// The queue lives in localStorage under one key, as a JSON array of events; the app instance id
// under another. A send takes the queue as it is and removes only what was sent once the relay
// took it; a failed send leaves it for the next.
EM_JS(void, orvane_analytics_start, (const char* collectUrl, int sendDelayMs), {
    const url = UTF8ToString(collectUrl);
    const QUEUE = 'orvane.analytics.queue';
    const ID = 'orvane.analytics.instance';
    const read = () => { try { return JSON.parse(localStorage.getItem(QUEUE) || '[]'); } catch (e) { return []; } };
    let instance = localStorage.getItem(ID);
    if (!instance) {
        // Each byte becomes two hex digits, padded so that 5 gives 05. The id is stored, so later
        // visits use the same one.
        const bytes = crypto.getRandomValues(new Uint8Array(16));
        instance = Array.from(bytes, (b) => b.toString(16).padStart(2, '0')).join("");
        localStorage.setItem(ID, instance);
    }
    let timer = 0;
    let sending = false;
    const send = () => {
        timer = 0;
        const events = read();
        if (sending || events.length === 0)
            return;
        sending = true;
        const batch = events.slice(0, 25);
        fetch(url, { method: 'POST', body: JSON.stringify({ app_instance_id: instance, events: batch }), keepalive: true,
            headers: { 'Content-Type': 'application/json' }, credentials: 'omit' })
            .then((response) => {
                if (response.ok || (response.status >= 400 && response.status < 500 && response.status !== 429))
                    localStorage.setItem(QUEUE, JSON.stringify(read().slice(batch.length)));
            })
            .catch(() => {})
            .finally(() => { sending = false; if (read().length > 0 && !timer) timer = setTimeout(send, sendDelayMs * 5); });
    };
    Module['orvaneAnalyticsQueue'] = (event) => {
        const events = read();
        events.push(event);
        // A full storage drops the oldest events, never the page.
        while (events.length > 0) {
            // setItem throws when the storage is full: each round drops the oldest event and tries
            // again, until the rest fits or nothing is left.
            try { localStorage.setItem(QUEUE, JSON.stringify(events)); break; } catch (e) { events.shift(); }
        }
        if (!timer)
            timer = setTimeout(send, sendDelayMs);
    };
    addEventListener('pagehide', send);
    document.addEventListener('visibilitychange', () => { if (document.visibilityState === 'hidden') send(); });
    if (read().length > 0)
        timer = setTimeout(send, sendDelayMs);
});

// Needs orvane_analytics_start to have run, as that installs the queue function. A gap since the
// last event longer than the time-out starts a new session, named by its start in seconds.
// Engagement is the time since the last event, at least 1 ms: events 5 s apart give 5000, a
// session's first gives 1. Values are cut to 100 code points, so no surrogate pair is split.
EM_JS(void, orvane_analytics_queue, (const char* name, const char* n1, const char* v1, const char* n2, const char* v2, double sessionTimeoutSeconds), {
    const now = Date.now();
    const SESSION = 'orvane.analytics.session';
    let session = {};
    try { session = JSON.parse(localStorage.getItem(SESSION) || '{}'); } catch (e) {}
    if (!session.id || now - session.last > sessionTimeoutSeconds * 1000)
        session = { id: Math.floor(now / 1000), last: now, engaged: now };
    const engagement = Math.max(1, now - session.last);
    session.last = now;
    try { localStorage.setItem(SESSION, JSON.stringify(session)); } catch (e) {}
    const params = {};
    const cut = (text) => Array.from(text).slice(0, 100).join("");
    if (UTF8ToString(n1)) params[UTF8ToString(n1)] = cut(UTF8ToString(v1));
    if (UTF8ToString(n2)) params[UTF8ToString(n2)] = cut(UTF8ToString(v2));
    params.session_id = session.id;
    params.engagement_time_msec = engagement;
    Module['orvaneAnalyticsQueue']({ name: UTF8ToString(name), params: params, timestamp_micros: now * 1000 });
});

// Accepts 1 to 40 letters, digits and underscores, starting with a letter. The reserved prefixes
// count only at the start: "ga_x" is refused, "my_ga_x" passes.
bool IsEventName(const std::string& name)
{
    if (name.empty() || name.size() > 40 || !std::isalpha(static_cast<unsigned char>(name.front())))
        return false;
    for (unsigned char c : name)
        if (!std::isalnum(c) && c != '_')
            return false;
    return name.rfind("firebase_", 0) != 0 && name.rfind("google_", 0) != 0 && name.rfind("ga_", 0) != 0;
}

std::string Escaped(const std::string& text)
{
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string escaped;
    for (unsigned char c : text) {
        // Works byte by byte: a blank (0x20) becomes %20, and a two-byte UTF-8 letter becomes two
        // escapes. Colons stay, as app ids contain them.
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~' || c == ':')
            escaped += char(c);
        else
            escaped += '%', escaped += HEX[c >> 4], escaped += HEX[c & 15];
    }
    return escaped;
}

}

WebAnalyticsService::WebAnalyticsService(MainThreadQueue&, std::string endpoint, std::string firebaseAppId)
    : _CollectUrl(endpoint.empty() || firebaseAppId.empty() ? std::string()
                                                             : endpoint + (endpoint.find('?') == std::string::npos ? "?" : "&") + "firebase_app_id=" + Escaped(firebaseAppId))
{
    // Also sets the timer for events an earlier visit left in the storage.
    if (!_CollectUrl.empty())
        orvane_analytics_start(_CollectUrl.c_str(), SEND_DELAY_MS);
}

// The page's listeners and timer stay. They hold their own copy of the URL and nothing of this
// object, so stored events can still go out.
WebAnalyticsService::~WebAnalyticsService() = default;

void WebAnalyticsService::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> continuation)
{
    // Answered at once: a page has nothing to resolve, and the first screen may be shown in the same
    // frame (content from the snapshot, no request): its view must not come before the answer.
    continuation(_CollectUrl.empty() ? DependencyStatus::UnavailableMissing : DependencyStatus::Available);
}

void WebAnalyticsService::SetCurrentScreen(const std::string& screenName, const std::string& screenClass)
{
    _Queue("screen_view", "firebase_screen", screenName, "firebase_screen_class", screenClass);
}

void WebAnalyticsService::LogEvent(const std::string& name, const std::string& parameterName, const std::string& parameterValue)
{
    // A refused name is logged and the event dropped; only the event's name is checked, not the
    // parameter's.
    if (!IsEventName(name)) {
        DebugLog::Warning("Analytics event name refused: " + name);
        return;
    }
    _Queue(name, parameterName, parameterValue, "", "");
}

void WebAnalyticsService::_Queue(const std::string& name, const std::string& firstName, const std::string& firstValue,
    const std::string& secondName, const std::string& secondValue)
{
    // Switching collection off stops new events from being stored; those already queued are still
    // sent. Without a URL the script was never started, and its queue function does not exist.
    if (!_Enabled || _CollectUrl.empty())
        return;
    orvane_analytics_queue(name.c_str(), firstName.c_str(), firstValue.c_str(), secondName.c_str(), secondValue.c_str(),
        static_cast<double>(_SessionTimeout.count()));
}

}
