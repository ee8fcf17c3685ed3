#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

struct pa_context;
struct pa_operation;
struct pa_threaded_mainloop;

namespace orvane {

enum class PulseFailure {
    None,
    MainloopFailed,
    Unreachable,
    TimedOut,
    RequestFailed,
    NoSink,
};

std::string_view PulseFailureText(PulseFailure failure);

template <typename T>
struct PulseResult {
    std::unique_ptr<T> value;
    PulseFailure failure = PulseFailure::None;
    // libpulse's own words for what went wrong, when it said any.
    std::string detail;

    explicit operator bool() const { return value != nullptr; }
    // "<failure>" or "<failure>: <detail>", for one log line.
    std::string Describe() const
    {
        std::string text(PulseFailureText(failure));
        if (!detail.empty())
            text += ": " + detail;
        return text;
    }
};

// One client connection to a PulseAudio server on its own threaded main loop.
//
// libpulse calls every callback on the loop's thread with the loop lock held. Any other thread
// must hold a Lock while it touches the context. Waits are bounded by a deadline, because a server
// may accept the socket and never answer.
class PulseConnection {
public:
    using Clock = std::chrono::steady_clock;

    // Connects to `server` ("unix:/path"; empty: libpulse's own choice, PULSE_SERVER or the user's
    // runtime folder) and waits until the deadline for the server to accept. Never spawns a server.
    static PulseResult<PulseConnection> Open(const std::string& server, Clock::time_point deadline);

    ~PulseConnection();
    PulseConnection(const PulseConnection&) = delete;
    PulseConnection& operator=(const PulseConnection&) = delete;

    class Lock {
    public:
        explicit Lock(PulseConnection& connection);
        ~Lock();
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        pa_threaded_mainloop* _Mainloop;
    };

    pa_context* Context() const { return _Context; }

    // With the lock held: waits until `done` holds, the connection fails or the deadline passes.
    // Whatever makes `done` true must call Signal(). Returns `done()`.
    bool WaitUntil(const std::function<bool()>& done, Clock::time_point deadline);
    // With the lock held: waits for the operation to finish (and drops it). False on a time-out or
    // when the request could not be sent (a null operation).
    bool Await(pa_operation* operation, Clock::time_point deadline);
    // From a callback: wakes WaitUntil.
    void Signal();

    // Called on the loop's thread, lock held, once, when a connection that was ready breaks.
    void SetOnLost(std::function<void()> onLost);
    bool IsReady() const;
    // libpulse's words for the last failure; empty when it knows of none.
    std::string LastError() const;

private:
    PulseConnection() = default;
    static void _OnContextState(pa_context* context, void* self);

    pa_threaded_mainloop* _Mainloop = nullptr;
    pa_context* _Context = nullptr;
    bool _WasReady = false;
    bool _Closing = false;
    std::function<void()> _OnLost;
};

}
