#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace orvane {

// One analytics event as the collect endpoint recorded it.
struct CollectedEvent {
    std::string appInstanceId;
    std::string name;
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    std::int64_t timestampMicros = 0;
};

// The GA4 Measurement Protocol collect endpoint for app streams:
//   POST /mp/collect?firebase_app_id=ID&api_secret=SECRET
//   {"app_instance_id":"<32 hex>","timestamp_micros"?:N,"events":[{"name":..,"params":{..},"timestamp_micros"?:N}]}
// A valid payload answers 204 and is recorded, one JSON line per event, in memory and appended to
// <dataDir>/collect.jsonl; an invalid one answers 400 with validation messages and records nothing.
class CollectEndpoint {
public:
    static constexpr std::size_t MAX_EVENTS = 25;
    static constexpr std::size_t MAX_PARAMS = 25;
    static constexpr std::size_t MAX_NAME_LENGTH = 40;
    static constexpr std::size_t MAX_STRING_VALUE_LENGTH = 100;
    static constexpr std::size_t MAX_BODY_BYTES = 130 * 1024;
    static constexpr const char* LOG_FILE_NAME = "collect.jsonl";

    struct Answer {
        int status = 204;
        std::string body;
    };

    // An empty `dataDir` keeps the records in memory only.
    CollectEndpoint(std::string firebaseAppId, std::string apiSecret, std::filesystem::path dataDir);

    Answer Receive(const std::string& firebaseAppId, const std::string& apiSecret, const std::string& body);

    std::vector<CollectedEvent> Events() const;
    // The recorded JSON lines, as written to the file.
    std::vector<std::string> Lines() const;
    void Clear();

private:
    void _Record(std::vector<CollectedEvent> events);

    const std::string _FirebaseAppId;
    const std::string _ApiSecret;
    const std::filesystem::path _DataDir;
    mutable std::mutex _Mutex;
    std::vector<CollectedEvent> _Events;
    std::vector<std::string> _Lines;
};

}
