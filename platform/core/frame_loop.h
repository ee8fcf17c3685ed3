#pragma once

#include "platform/core/coroutine.h"
#include "platform/core/event.h"
#include "platform/core/main_thread_queue.h"

#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace orvane {

class FrameLoop;

// A frame routine: a coroutine hosted by the frame loop that runs across frames. It starts at once,
// runs to its first co_await, and resumes on later frames. Routines still suspended when the frame
// loop is destroyed are destroyed with it, so a routine never outlives the components it uses.
class Routine {
public:
    struct promise_type {
        FrameLoop* loop = nullptr;
        std::shared_ptr<bool> alive = std::make_shared<bool>(true);
        bool done = false;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept
        {
            done = true;
            return {};
        }
        void return_void() { }
        void unhandled_exception() { std::terminate(); }
        ~promise_type() { *alive = false; }
    };

    Routine(Routine&& other) noexcept
        : _Handle(std::exchange(other._Handle, nullptr))
    {
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    Routine& operator=(Routine&&) = delete;
    ~Routine()
    {
        if (_Handle)
            _Handle.destroy();
    }

private:
    friend class FrameLoop;
    explicit Routine(std::coroutine_handle<promise_type> handle)
        : _Handle(handle)
    {
    }
    std::coroutine_handle<promise_type> _Handle;
};

// A result that arrives later (an HTTP response handed to the main thread). A routine awaits it
// with `co_await *pending`; Set resumes the routine at once, on the calling (main) thread. If the
// routine was destroyed in the meantime, Set only stores the value.
template <typename T>
class Pending {
public:
    void Set(T value)
    {
        _Value = std::move(value);
        if (_Waiter && _WaiterAlive.lock())
            std::exchange(_Waiter, nullptr).resume();
    }
    bool IsSet() const { return _Value.has_value(); }

    auto operator co_await()
    {
        struct Awaiter {
            Pending& pending;
            bool await_ready() const { return pending._Value.has_value(); }
            void await_suspend(std::coroutine_handle<Routine::promise_type> handle)
            {
                pending._Waiter = handle;
                pending._WaiterAlive = handle.promise().alive;
            }
            T await_resume() { return std::move(*pending._Value); }
        };
        return Awaiter { *this };
    }

private:
    std::optional<T> _Value;
    std::coroutine_handle<> _Waiter;
    std::weak_ptr<bool> _WaiterAlive;
};

// While it lives, its loop keeps running frames whenever `busy` answers true (a pager sliding to a
// page, controls counting down to hide): the loop of a sleeping host must be told what moves by
// itself each frame. Empty when default-made.
class FrameWant {
public:
    FrameWant() = default;
    FrameWant(FrameLoop& loop, std::function<bool()> busy);
    FrameWant(const FrameWant&) = delete;
    FrameWant& operator=(const FrameWant&) = delete;
    FrameWant(FrameWant&& other) noexcept;
    FrameWant& operator=(FrameWant&& other) noexcept;
    ~FrameWant();

private:
    FrameLoop* _Loop = nullptr;
    std::uint64_t _Id = 0;
};

// The frame loop: one per app, on the main thread. Each frame it advances the clock, runs the work
// handed to the main thread, fires due timers and then runs the per-frame hooks (tweens among them).
//
// The clock is either real (the app passes the measured frame time) or virtual (tests and the
// driver call Advance). On the virtual clock, Advance holds before each frame for outside work in
// flight, up to a bound, so that the same script gives the same frames every run.
class FrameLoop {
public:
    static constexpr double FRAME_SECONDS = 1.0 / 60.0;
    // Time comparisons allow for the rounding of summed frame times.
    static constexpr double TIME_EPSILON = 1e-6;

    using TimerId = std::uint64_t;

    FrameLoop();
    explicit FrameLoop(MainThreadQueue& queue);
    ~FrameLoop();
    FrameLoop(const FrameLoop&) = delete;
    FrameLoop& operator=(const FrameLoop&) = delete;

    MainThreadQueue& Queue() { return *_Queue; }

    double Time() const { return _Time; }
    double DeltaTime() const { return _DeltaTime; }
    std::uint64_t FrameCount() const { return _FrameCount; }

    // Runs one frame of `seconds`.
    void RunFrame(double seconds);
    // Virtual clock: runs frames of 1/60 s until `seconds` have passed (a shorter last frame if
    // `seconds` is not a whole number of frames). Before each frame it waits in real time, up to
    // WORK_WAIT_LIMIT, for outside work in flight to hand its result to the queue.
    void Advance(double seconds);
    static constexpr std::chrono::milliseconds WORK_WAIT_LIMIT { 10'000 };

    // Per-frame hooks, called each frame with the frame time, after timers.
    Event<double> OnFrame;
    // Called after every per-frame hook: input of this frame is forgotten here.
    Event<> OnLateFrame;

    TimerId Delay(double seconds, std::function<void()> action);
    // First call after `firstDelay`, then every `interval` seconds.
    TimerId Repeat(double firstDelay, double interval, std::function<void()> action);
    void Cancel(TimerId timer);
    bool IsScheduled(TimerId timer) const;

    // Starts a routine: it runs at once up to its first suspension.
    void Start(Routine routine);
    std::size_t RunningRoutines() const;

    // For a host on the real clock that sleeps while nothing moves. `busy` is asked before the
    // host sleeps; while it answers true, frames keep coming (a tween running, a video playing).
    using FrameWantId = std::uint64_t;
    FrameWantId WantFramesWhile(std::function<bool()> busy);
    void StopWantingFrames(FrameWantId id);
    // 0 when a frame is needed now (work posted, a routine waiting for the next frame, something
    // busy); else the seconds until the next timer is due, infinity when no timer is set.
    double SecondsUntilWork() const;
    // Moves the clock over time the host slept through, without running a frame (nothing wanted
    // one then): timers that came due fire on the next frame, and that frame's time stays short,
    // so a tween started by the input that woke the host does not jump.
    void SkipIdleTime(double seconds);

    // Awaitables for routines.
    auto NextFrame() { return _FrameAwaiter { *this }; }
    auto WaitSeconds(double seconds) { return _DelayAwaiter { *this, seconds }; }

private:
    struct _Timer {
        TimerId id;
        double due;
        double interval; // 0 for a one-shot
        std::function<void()> action;
    };
    struct _FrameAwaiter {
        FrameLoop& loop;
        bool await_ready() const { return false; }
        void await_suspend(std::coroutine_handle<Routine::promise_type> handle);
        void await_resume() const { }
    };
    struct _DelayAwaiter {
        FrameLoop& loop;
        double seconds;
        bool await_ready() const { return false; }
        void await_suspend(std::coroutine_handle<Routine::promise_type> handle);
        void await_resume() const { }
    };

    void _RunTimers();
    void _ResumeNextFrameWaiters();
    void _CollectFinishedRoutines();
    static void _ResumeIfAlive(std::coroutine_handle<Routine::promise_type> handle, const std::weak_ptr<bool>& alive);

    std::unique_ptr<MainThreadQueue> _OwnQueue;
    MainThreadQueue* _Queue;
    double _Time = 0;
    double _DeltaTime = 0;
    std::uint64_t _FrameCount = 0;
    TimerId _LastTimer = 0;
    std::vector<_Timer> _Timers;
    std::vector<std::pair<std::coroutine_handle<Routine::promise_type>, std::weak_ptr<bool>>> _NextFrameWaiters;
    std::vector<std::coroutine_handle<Routine::promise_type>> _Routines;
    FrameWantId _LastFrameWant = 0;
    std::vector<std::pair<FrameWantId, std::function<bool()>>> _FrameWants;
};

}
