/*
 * Validates analytics payloads and records the events of those that pass. Receive checks the
 * credentials, the size and the JSON, then lets the Check functions gather their findings in one
 * Problems object, so a sender sees several mistakes in one answer. Only when that object stays
 * empty are the events built and handed to _Record, which means a payload is recorded whole or not
 * at all. The recorded events and their JSON lines are shared between threads under one mutex,
 * which the readers and Clear take too.
 */
#include "tools/content-service/collect_endpoint.h"

#include "platform/core/log.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <fstream>
#include <string_view>

namespace orvane {

using json = nlohmann::ordered_json;

namespace {

// Names the Measurement Protocol keeps for itself.
constexpr std::array<std::string_view, 31> RESERVED_EVENT_NAMES = {
    "ad_activeview", "ad_click", "ad_exposure", "ad_query", "ad_reward", "adunit_exposure", "app_background",
    "app_clear_data", "app_exception", "app_remove", "app_store_refund", "app_store_subscription_cancel",
    "app_store_subscription_convert", "app_store_subscription_renew", "app_update", "app_upgrade",
    "dynamic_link_app_open", "dynamic_link_app_update", "dynamic_link_first_open", "error", "first_open",
    "first_visit", "in_app_purchase", "notification_dismiss", "notification_foreground", "notification_open",
    "notification_receive", "os_update", "session_start", "session_start_with_rollout", "user_engagement",
};
// CheckName applies these to event names and param names alike.
constexpr std::array<std::string_view, 3> RESERVED_PREFIXES = { "firebase_", "google_", "ga_" };

// Collects what is wrong with a payload, in the debug endpoint's shape.
class Problems {
public:
    void Add(std::string fieldPath, std::string description, std::string code)
    {
        _Messages.push_back({ { "fieldPath", std::move(fieldPath) }, { "description", std::move(description) },
            { "validationCode", std::move(code) } });
    }
    bool Empty() const { return _Messages.empty(); }
    std::string Body() const { return json { { "validationMessages", _Messages } }.dump(); }

private:
    json _Messages = json::array();
};

bool IsHex32(const std::string& text)
{
    // isxdigit is undefined for negative values, hence the unsigned char parameter. Upper and
    // lower case digits both pass.
    return text.size() == 32 && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isxdigit(c); });
}

bool HasReservedPrefix(std::string_view name)
{
    // rfind with position 0 tries only the start of the name: "ga_x" matches, "my_ga_x" does not.
    // The comparison is case-sensitive.
    return std::any_of(RESERVED_PREFIXES.begin(), RESERVED_PREFIXES.end(), [&](std::string_view prefix) { return name.rfind(prefix, 0) == 0; });
}

// Letters, digits and underscores, starting with a letter, at most 40 characters, no reserved prefix.
void CheckName(const json& name, const std::string& path, Problems& problems)
{
    // A missing event name arrives here as JSON null. Returning now keeps get_ref and text[0]
    // below from touching a value that is no string or has no first character.
    if (!name.is_string() || name.get_ref<const std::string&>().empty()) {
        problems.Add(path, "A name must be a non-empty string.", "NAME_INVALID");
        return;
    }
    const std::string& text = name.get_ref<const std::string&>();
    // The chain reports at most one problem for a name, the first that applies. A name of 40
    // characters passes the length check, one of 41 does not.
    if (text.size() > CollectEndpoint::MAX_NAME_LENGTH)
        problems.Add(path, "The name '" + text + "' is longer than 40 characters.", "NAME_INVALID");
    else if (!std::isalpha(static_cast<unsigned char>(text[0]))
        || !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isalnum(c) || c == '_'; }))
        problems.Add(path, "The name '" + text + "' may only hold letters, digits and underscores, starting with a letter.", "NAME_INVALID");
    else if (HasReservedPrefix(text))
        problems.Add(path, "The name '" + text + "' uses a reserved prefix.", "NAME_RESERVED");
}

// Serves both levels: the path is empty for the payload and ends in a dot for an event, as in
// "events[0].". An absent timestamp is fine, because Receive has a fallback for it.
void CheckTimestamp(const json& payload, const std::string& path, Problems& problems)
{
    auto found = payload.find("timestamp_micros");
    if (found == payload.end())
        return;
    // is_number_integer also accepts unsigned values. One too large for int64, such as
    // 9223372036854775808, turns negative in the conversion and so is refused as well. A fraction
    // such as 1.5 is no integer.
    if (!found->is_number_integer() || found->get<std::int64_t>() < 0)
        problems.Add(path + "timestamp_micros", "timestamp_micros must be a non-negative whole number.", "VALUE_INVALID");
}

void CheckParams(const json& event, const std::string& path, Problems& problems)
{
    auto params = event.find("params");
    if (params == event.end())
        return;
    if (!params->is_object()) {
        problems.Add(path + ".params", "params must be an object.", "VALUE_INVALID");
        return;
    }
    // Too many params does not end the check; the loop still reports on each of them.
    if (params->size() > CollectEndpoint::MAX_PARAMS)
        problems.Add(path + ".params", "An event may have at most 25 params.", "VALUE_INVALID");
    for (const auto& [name, value] : params->items()) {
        const std::string paramPath = path + ".params." + name;
        CheckName(json(name), paramPath, problems);
        // The one param that may be an array. Its name has been checked above, but its elements
        // are not looked at; an "items" that is no array follows the ordinary rules.
        if (name == "items" && value.is_array())
            continue;
        if (value.is_string()) {
            if (value.get_ref<const std::string&>().size() > CollectEndpoint::MAX_STRING_VALUE_LENGTH)
                problems.Add(paramPath, "A string param value may be at most 100 characters long.", "VALUE_INVALID");
        } else if (!value.is_number()) {
            // Booleans, nulls, objects and other arrays end up here.
            problems.Add(paramPath, "A param value must be a string or a number.", "VALUE_INVALID");
        }
    }
}

std::int64_t NowMicros()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}

CollectEndpoint::CollectEndpoint(std::string firebaseAppId, std::string apiSecret, std::filesystem::path dataDir)
    : _FirebaseAppId(std::move(firebaseAppId))
    , _ApiSecret(std::move(apiSecret))
    , _DataDir(std::move(dataDir))
{
}

// Checks run from cheap to detailed. Failures that leave nothing to inspect return at once, while
// field problems are gathered and answered together further down.
CollectEndpoint::Answer CollectEndpoint::Receive(const std::string& firebaseAppId, const std::string& apiSecret, const std::string& body)
{
    // This refusal has an error object for a body, not the validationMessages list of the 400
    // answers.
    if (firebaseAppId != _FirebaseAppId || apiSecret != _ApiSecret)
        return { 403, json { { "error", { { "code", 403 }, { "message", "firebase_app_id or api_secret is not valid." } } } }.dump() };

    Problems problems;
    // Tested before parsing, so an oversized body is never parsed. The limit is 133120 bytes, and
    // a body of exactly that size still passes.
    if (body.size() > MAX_BODY_BYTES) {
        problems.Add("", "The payload is larger than 130 kB.", "VALUE_INVALID");
        return { 400, problems.Body() };
    }
    // The false turns exceptions off: malformed text gives a discarded value, tested next.
    const json payload = json::parse(body, nullptr, false);
    if (payload.is_discarded() || !payload.is_object()) {
        problems.Add("", "The payload is not a JSON object.", "VALUE_INVALID");
        return { 400, problems.Body() };
    }
    auto instance = payload.find("app_instance_id");
    if (instance == payload.end() || !instance->is_string() || !IsHex32(instance->get<std::string>()))
        problems.Add("app_instance_id", "app_instance_id must be 32 hexadecimal digits.", "VALUE_INVALID");
    CheckTimestamp(payload, "", problems);
    auto events = payload.find("events");
    // Returns here because the loop below needs an array; problems found earlier are still in the
    // answer.
    if (events == payload.end() || !events->is_array() || events->empty() || events->size() > MAX_EVENTS) {
        problems.Add("events", "events must be an array of 1 to 25 events.", "VALUE_INVALID");
        return { 400, problems.Body() };
    }
    for (std::size_t i = 0; i < events->size(); ++i) {
        const json& event = (*events)[i];
        const std::string path = "events[" + std::to_string(i) + "]";
        if (!event.is_object()) {
            problems.Add(path, "An event must be an object.", "VALUE_INVALID");
            continue;
        }
        // operator[] on a const object requires the key to exist, so a missing name becomes null
        // and CheckName reports it.
        const json name = event.contains("name") ? event["name"] : json();
        CheckName(name, path + ".name", problems);
        // Compares whole names: "error" is refused, "error_shown" is not.
        if (name.is_string() && std::find(RESERVED_EVENT_NAMES.begin(), RESERVED_EVENT_NAMES.end(), name.get<std::string>()) != RESERVED_EVENT_NAMES.end())
            problems.Add(path + ".name", "The event name '" + name.get<std::string>() + "' is reserved.", "NAME_RESERVED");
        CheckParams(event, path, problems);
        CheckTimestamp(event, path + ".", problems);
    }
    if (!problems.Empty())
        return { 400, problems.Body() };

    // Read once, so events of one payload that carry no time share the same one.
    const std::int64_t received = NowMicros();
    // Zero stands for no payload time, so an explicit 0 also falls back to the time of receipt.
    const std::int64_t payloadTime = payload.value("timestamp_micros", std::int64_t { 0 });
    std::vector<CollectedEvent> recorded;
    for (const json& event : *events) {
        CollectedEvent collected;
        collected.appInstanceId = payload["app_instance_id"].get<std::string>();
        collected.name = event["name"].get<std::string>();
        if (event.contains("params"))
            collected.params = event["params"];
        // The event's own time wins, then the payload's, then the time of receipt. With a payload
        // time of 500, an event stamped 700 keeps 700 and one without a stamp gets 500.
        collected.timestampMicros = event.value("timestamp_micros", payloadTime != 0 ? payloadTime : received);
        recorded.push_back(std::move(collected));
    }
    _Record(std::move(recorded));
    return { 204, {} };
}

void CollectEndpoint::_Record(std::vector<CollectedEvent> events)
{
    // Held for the whole batch, so batches do not mix and the file, _Lines and _Events get the
    // same order. The mutex is not recursive: nothing called from here may lock it again.
    std::lock_guard lock(_Mutex);
    std::ofstream file;
    if (!_DataDir.empty()) {
        std::error_code failed;
        // The error_code overload does not throw on file system errors. A directory that could not
        // be made shows up as the failed open below, which only logs a warning; the events are
        // still kept in memory.
        std::filesystem::create_directories(_DataDir, failed);
        file.open(_DataDir / LOG_FILE_NAME, std::ios::app | std::ios::binary);
        if (!file)
            DebugLog::Warning("Content service: cannot append to " + (_DataDir / LOG_FILE_NAME).string());
    }
    for (CollectedEvent& event : events) {
        const json line = {
            { "app_instance_id", event.appInstanceId },
            { "name", event.name },
            { "params", event.params },
            { "timestamp_micros", event.timestampMicros },
        };
        // dump() without an indent escapes line feeds inside strings, so an event takes exactly
        // one line.
        std::string text = line.dump();
        if (file)
            file << text << '\n';
        _Lines.push_back(std::move(text));
        // Moved last, since the line above is built from the event's fields.
        _Events.push_back(std::move(event));
    }
}

std::vector<CollectedEvent> CollectEndpoint::Events() const
{
    std::lock_guard lock(_Mutex);
    // Returns a copy made under the lock, so the caller can read it while new events arrive.
    return _Events;
}

std::vector<std::string> CollectEndpoint::Lines() const
{
    std::lock_guard lock(_Mutex);
    return _Lines;
}

void CollectEndpoint::Clear()
{
    // Empties the lists in memory only; lines already in the file stay, and later events are
    // appended after them.
    std::lock_guard lock(_Mutex);
    _Events.clear();
    _Lines.clear();
}

}
