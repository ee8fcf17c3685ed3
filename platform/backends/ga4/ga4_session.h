#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

namespace orvane {

// The session an event belongs to, as the Measurement Protocol counts sessions: a session id (the
// session's start in seconds since the epoch) and the engagement time since the previous event.
// A new session starts when no event came for the session time-out.
class Ga4Session {
public:
    static constexpr std::chrono::seconds DEFAULT_TIMEOUT = std::chrono::minutes(30);

    struct Stamp {
        std::int64_t sessionId = 0;
        std::int64_t engagementMilliseconds = 0;
    };

    // May be called from any thread (the dependency check's continuation sets it).
    void SetTimeout(std::chrono::seconds timeout) { _TimeoutSeconds.store(timeout.count()); }
    std::chrono::seconds Timeout() const { return std::chrono::seconds(_TimeoutSeconds.load()); }

    // Called for each event, from the main thread only, with the event's time.
    Stamp Touch(std::chrono::system_clock::time_point now);

private:
    std::atomic<std::int64_t> _TimeoutSeconds { DEFAULT_TIMEOUT.count() };
    bool _Started = false;
    std::chrono::system_clock::time_point _LastEvent;
    std::int64_t _SessionId = 0;
};

}
