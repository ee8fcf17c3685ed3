/*
 * Builds the JSON text of an event and checks such text again when it comes back from storage.
 * Encode cuts the values but trusts its caller for the names, while StoredTimestamp tests names,
 * value lengths and types itself, because a stored line may have been changed or cut short. Both
 * directions share IsValidName and the same length limit.
 */
#include "platform/backends/ga4/ga4_event.h"

#include "platform/core/utf8.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cctype>

namespace orvane {

namespace {

constexpr std::array<std::string_view, 3> RESERVED_PREFIXES = { "firebase_", "google_", "ga_" };
constexpr char32_t REPLACEMENT_CHARACTER = 0xFFFD;

}

bool Ga4Event::IsValidName(std::string_view name)
{
    // The test for empty comes first because front() needs at least one character.
    if (name.empty() || name.size() > MAX_NAME_LENGTH || !std::isalpha(static_cast<unsigned char>(name.front())))
        return false;
    if (!std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isalnum(c) || c == '_'; }))
        return false;
    return std::none_of(RESERVED_PREFIXES.begin(), RESERVED_PREFIXES.end(),
        [&](std::string_view prefix) { return name.rfind(prefix, 0) == 0; });
}

std::string Ga4Event::CutValue(std::string_view value)
{
    std::string cut;
    while (!value.empty()) {
        char32_t codePoint = 0;
        std::size_t length = Utf8::Decode(value, codePoint);
        std::string character;
        // A length of zero means no character could be decoded. Stepping over one byte keeps the
        // loop moving, and the replacement counts as three bytes towards the limit.
        if (length == 0) {
            length = 1;
            Utf8::Append(character, REPLACEMENT_CHARACTER);
        } else {
            character.assign(value.substr(0, length));
        }
        // Tested before appending, so a character goes in whole or not at all: after 99 bytes a
        // two-byte character ends the cut at 99.
        if (cut.size() + character.size() > MAX_STRING_VALUE_LENGTH)
            break;
        cut += character;
        value.remove_prefix(length);
    }
    return cut;
}

std::string Ga4Event::Encode(const std::string& name, const StringParameters& parameters, std::int64_t sessionId,
    std::int64_t engagementMilliseconds, std::int64_t timestampMicros)
{
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    // A parameter name given twice keeps its last value, since an object holds each key once.
    for (const auto& [parameter, value] : parameters)
        params[parameter] = CutValue(value);
    // What the service needs to count the event in a session.
    params["session_id"] = sessionId;
    params["engagement_time_msec"] = engagementMilliseconds;
    const nlohmann::ordered_json event = { { "name", name }, { "params", std::move(params) }, { "timestamp_micros", timestampMicros } };
    // The indent of -1 puts the event on one line, which the queue file's line format needs. The
    // replace handler stops dump from throwing on malformed UTF-8.
    return event.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::optional<std::int64_t> Ga4Event::StoredTimestamp(std::string_view line)
{
    // With exceptions switched off, malformed text yields a discarded value, tested next.
    const auto event = nlohmann::json::parse(line, nullptr, false);
    if (event.is_discarded() || !event.is_object())
        return std::nullopt;
    const auto name = event.find("name");
    const auto params = event.find("params");
    const auto timestamp = event.find("timestamp_micros");
    if (name == event.end() || !name->is_string() || !IsValidName(name->get_ref<const std::string&>()))
        return std::nullopt;
    // The size counts the two parameters Encode adds as well as the event's own.
    if (params == event.end() || !params->is_object() || params->size() > MAX_PARAMETERS || timestamp == event.end()
        || !timestamp->is_number_integer())
        return std::nullopt;
    for (const auto& [parameter, value] : params->items()) {
        if (!IsValidName(parameter) || !(value.is_number() || (value.is_string() && value.get_ref<const std::string&>().size() <= MAX_STRING_VALUE_LENGTH)))
            return std::nullopt;
    }
    return timestamp->get<std::int64_t>();
}

}
