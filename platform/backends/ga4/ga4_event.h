#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvane {

// One Measurement Protocol event, kept as the JSON text that is sent and stored:
//   {"name":"click","params":{"screen_request":"about","session_id":..,"engagement_time_msec":..},"timestamp_micros":..}
// The service's limits are applied here, before anything is queued, so one bad event never costs
// the other events of its request.
class Ga4Event {
public:
    static constexpr std::size_t MAX_NAME_LENGTH = 40;
    // Counted in bytes of UTF-8, which never exceeds the service's count of characters.
    static constexpr std::size_t MAX_STRING_VALUE_LENGTH = 100;
    static constexpr std::size_t MAX_EVENTS_PER_REQUEST = 25;
    static constexpr std::size_t MAX_PARAMETERS = 25;

    using StringParameters = std::vector<std::pair<std::string, std::string>>;

    // Letters, digits and underscores, starting with a letter, at most 40 characters, without the
    // prefixes the service keeps for itself ("firebase_", "google_", "ga_").
    static bool IsValidName(std::string_view name);

    // `value` as well-formed UTF-8 (a stray byte becomes U+FFFD) cut to at most 100 bytes, never in
    // the middle of a character.
    static std::string CutValue(std::string_view value);

    // The event's JSON text. Names must be valid (see IsValidName); values are cut here.
    static std::string Encode(const std::string& name, const StringParameters& parameters, std::int64_t sessionId,
        std::int64_t engagementMilliseconds, std::int64_t timestampMicros);

    // A stored line checked again on reading: its timestamp when it is an event as Encode writes
    // one, none otherwise.
    static std::optional<std::int64_t> StoredTimestamp(std::string_view line);

    // The request body for events [first, last) of `events`.
    template <typename Iterator>
    static std::string Body(const std::string& appInstanceId, Iterator first, Iterator last)
    {
        std::string body = "{\"app_instance_id\":\"" + appInstanceId + "\",\"events\":[";
        for (Iterator event = first; event != last; ++event) {
            if (event != first)
                body += ',';
            body += *event;
        }
        body += "]}";
        return body;
    }
};

}
