/*
 * Runs a libpulse context on its own loop thread and turns its callbacks into waits with a
 * deadline. Open starts the loop and waits for the context to become ready; callers then take a
 * Lock, start an operation and pass it to Await. State changes, finished operations and the
 * deadline timer all call Signal, which wakes WaitUntil to check its condition again.
 */
#include "platform/backends/pulse/pulse_connection.h"

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/operation.h>
#include <pulse/rtclock.h>
#include <pulse/thread-mainloop.h>

#include <algorithm>
#include <utility>

namespace orvane {

std::string_view PulseFailureText(PulseFailure failure)
{
    switch (failure) {
    case PulseFailure::None:
        return "no failure";
    case PulseFailure::MainloopFailed:
        return "the sound client could not start its loop";
    case PulseFailure::Unreachable:
        return "no sound server reachable";
    case PulseFailure::TimedOut:
        return "the sound server did not answer in time";
    case PulseFailure::RequestFailed:
        return "the sound server refused a request";
    case PulseFailure::NoSink:
        return "the sound server has no output device";
    }
    return "unknown failure";
}

namespace {

void WakeWaiter(pa_operation*, void* connection) { static_cast<PulseConnection*>(connection)->Signal(); }

// Without this wake-up, a wait on a silent server would sleep past its deadline, as the loop's
// wait has no time limit of its own.
void WakeAtDeadline(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* connection)
{
    static_cast<PulseConnection*>(connection)->Signal();
}

}

PulseResult<PulseConnection> PulseConnection::Open(const std::string& server, Clock::time_point deadline)
{
    PulseResult<PulseConnection> result;
    // Owned from the start, so each early return tears down whatever has been built; the
    // destructor copes with a missing loop or context.
    std::unique_ptr<PulseConnection> connection(new PulseConnection());
    connection->_Mainloop = pa_threaded_mainloop_new();
    if (!connection->_Mainloop) {
        result.failure = PulseFailure::MainloopFailed;
        return result;
    }
    connection->_Context = pa_context_new(pa_threaded_mainloop_get_api(connection->_Mainloop), "Orvane");
    if (!connection->_Context) {
        result.failure = PulseFailure::MainloopFailed;
        return result;
    }
    // Set before connecting, so that no state change goes unnoticed. The loop thread is not
    // running yet, so no lock is needed up to its start.
    pa_context_set_state_callback(connection->_Context, &PulseConnection::_OnContextState, connection.get());
    if (pa_context_connect(connection->_Context, server.empty() ? nullptr : server.c_str(), PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        result.failure = PulseFailure::Unreachable;
        result.detail = connection->LastError();
        return result;
    }
    if (pa_threaded_mainloop_start(connection->_Mainloop) < 0) {
        result.failure = PulseFailure::MainloopFailed;
        return result;
    }
    {
        // Declared after `connection`, so a failure return releases the lock before the destructor
        // takes it and stops the loop.
        Lock lock(*connection);
        auto* context = connection->_Context;
        connection->WaitUntil([context] {
            auto state = pa_context_get_state(context);
            return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
        }, deadline);
        if (!connection->IsReady()) {
            auto state = pa_context_get_state(context);
            // A state that is still good means the deadline passed in mid-connection; a bad one
            // means the attempt itself failed.
            result.failure = PA_CONTEXT_IS_GOOD(state) ? PulseFailure::TimedOut : PulseFailure::Unreachable;
            if (!PA_CONTEXT_IS_GOOD(state))
                result.detail = connection->LastError();
            return result;
        }
    }
    result.value = std::move(connection);
    return result;
}

PulseConnection::~PulseConnection()
{
    // The context is let go under the lock, but the loop is stopped after unlocking: stopping
    // waits for the loop's thread, which may need the lock to finish.
    if (_Context) {
        if (_Mainloop)
            pa_threaded_mainloop_lock(_Mainloop);
        // Disconnecting reports a terminated state; that is no loss of the server.
        _Closing = true;
        pa_context_set_state_callback(_Context, nullptr, nullptr);
        pa_context_disconnect(_Context);
        pa_context_unref(_Context);
        if (_Mainloop)
            pa_threaded_mainloop_unlock(_Mainloop);
    }
    if (_Mainloop) {
        pa_threaded_mainloop_stop(_Mainloop);
        pa_threaded_mainloop_free(_Mainloop);
    }
}

PulseConnection::Lock::Lock(PulseConnection& connection)
    : _Mainloop(connection._Mainloop)
{
    pa_threaded_mainloop_lock(_Mainloop);
}

PulseConnection::Lock::~Lock() { pa_threaded_mainloop_unlock(_Mainloop); }

bool PulseConnection::WaitUntil(const std::function<bool()>& done, Clock::time_point deadline)
{
    // The deadline is carried over to libpulse's clock as time remaining: 200 ms ahead becomes now
    // + 200000 microseconds, and a past deadline becomes now.
    auto remaining = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now());
    auto* timer = pa_context_rttime_new(_Context, pa_rtclock_now() + std::max<long long>(remaining.count(), 0), &WakeAtDeadline, this);
    // Waiting releases the lock while asleep, so callbacks can run. Every waiter shares one
    // signal, so a wake-up proves nothing until the conditions are tested again.
    while (!done() && Clock::now() < deadline && PA_CONTEXT_IS_GOOD(pa_context_get_state(_Context)))
        pa_threaded_mainloop_wait(_Mainloop);
    if (timer)
        pa_threaded_mainloop_get_api(_Mainloop)->time_free(timer);
    return done();
}

bool PulseConnection::Await(pa_operation* operation, Clock::time_point deadline)
{
    if (!operation)
        return false;
    pa_operation_set_state_callback(operation, &WakeWaiter, this);
    bool finished = WaitUntil([operation] { return pa_operation_get_state(operation) != PA_OPERATION_RUNNING; }, deadline);
    pa_operation_set_state_callback(operation, nullptr, nullptr);
    // Cancelling keeps the operation's own callback from running later, when the data it writes to
    // may be gone.
    if (!finished)
        pa_operation_cancel(operation);
    pa_operation_unref(operation);
    return finished;
}

void PulseConnection::Signal() { pa_threaded_mainloop_signal(_Mainloop, 0); }

void PulseConnection::SetOnLost(std::function<void()> onLost) { _OnLost = std::move(onLost); }

bool PulseConnection::IsReady() const { return pa_context_get_state(_Context) == PA_CONTEXT_READY; }

std::string PulseConnection::LastError() const
{
    int error = pa_context_errno(_Context);
    return error == PA_OK ? std::string() : pa_strerror(error);
}

void PulseConnection::_OnContextState(pa_context* context, void* self)
{
    auto* connection = static_cast<PulseConnection*>(self);
    auto state = pa_context_get_state(context);
    if (state == PA_CONTEXT_READY)
        connection->_WasReady = true;
    // Failures before the connection was ever ready are left to Open to report; only a later break
    // counts as a loss.
    if (!PA_CONTEXT_IS_GOOD(state) && connection->_WasReady && !connection->_Closing) {
        connection->_WasReady = false;
        // The handler is taken out before it runs, so it cannot be called a second time.
        if (auto onLost = std::exchange(connection->_OnLost, nullptr))
            onLost();
    }
    connection->Signal();
}

}
