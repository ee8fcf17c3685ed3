/*
 * Drives timers, coroutines and per-frame hooks from one clock. Within a frame, queued work comes
 * first, then routines waiting for the frame, timers and the two events. A suspended routine is
 * parked in the waiter list or behind a one-shot timer, with a weak flag telling whether its
 * coroutine still exists. A host that sleeps asks SecondsUntilWork how long it may rest and passes
 * the time slept to SkipIdleTime.
 */
#include "platform/core/frame_loop.h"

#include <algorithm>
#include <limits>
#include <utility>

#include <algorithm>
#include <cmath>

namespace orvane {

FrameLoop::FrameLoop()
    : _OwnQueue(std::make_unique<MainThreadQueue>())
    , _Queue(_OwnQueue.get())
{
}

// The queue is borrowed, so it must outlive the loop.
FrameLoop::FrameLoop(MainThreadQueue& queue)
    : _Queue(&queue)
{
}

FrameLoop::~FrameLoop()
{
    for (auto handle : _Routines)
        handle.destroy();
}

void FrameLoop::RunFrame(double seconds)
{
    // The clock moves before anything runs, so work, routines and timers all see this frame's
    // time.
    _DeltaTime = seconds;
    _Time += seconds;
    ++_FrameCount;
    _Queue->Drain();
    _ResumeNextFrameWaiters();
    _RunTimers();
    OnFrame.Raise(seconds);
    OnLateFrame.Raise();
    _CollectFinishedRoutines();
}

void FrameLoop::Advance(double seconds)
{
    // The epsilon keeps a quotient rounded to just under 3 from losing a frame. Advance(0.04) is
    // 2.4 frames: two full ones and a rest of about 0.0067 s.
    auto frames = static_cast<long>(std::floor(seconds / FRAME_SECONDS + TIME_EPSILON));
    double rest = seconds - frames * FRAME_SECONDS;
    auto frame = [&](double length) {
        _Queue->WaitForIdle(WORK_WAIT_LIMIT);
        RunFrame(length);
    };
    for (long i = 0; i < frames; ++i)
        frame(FRAME_SECONDS);
    if (rest > TIME_EPSILON)
        frame(rest);
}

FrameWant::FrameWant(FrameLoop& loop, std::function<bool()> busy)
    : _Loop(&loop)
    , _Id(loop.WantFramesWhile(std::move(busy)))
{
}

// Emptying the source keeps its destructor from withdrawing the want that has moved here.
FrameWant::FrameWant(FrameWant&& other) noexcept
    : _Loop(std::exchange(other._Loop, nullptr))
    , _Id(other._Id)
{
}

FrameWant& FrameWant::operator=(FrameWant&& other) noexcept
{
    if (this != &other) {
        if (_Loop)
            _Loop->StopWantingFrames(_Id);
        _Loop = std::exchange(other._Loop, nullptr);
        _Id = other._Id;
    }
    return *this;
}

FrameWant::~FrameWant()
{
    if (_Loop)
        _Loop->StopWantingFrames(_Id);
}

FrameLoop::FrameWantId FrameLoop::WantFramesWhile(std::function<bool()> busy)
{
    _FrameWants.emplace_back(++_LastFrameWant, std::move(busy));
    return _LastFrameWant;
}

void FrameLoop::StopWantingFrames(FrameWantId id)
{
    std::erase_if(_FrameWants, [id](const auto& want) { return want.first == id; });
}

double FrameLoop::SecondsUntilWork() const
{
    if (_Queue->HasWork() || !_NextFrameWaiters.empty())
        return 0;
    // The list is walked while busy runs, so busy must not add or remove wants.
    for (const auto& [id, busy] : _FrameWants)
        if (busy())
            return 0;
    double next = std::numeric_limits<double>::infinity();
    for (const auto& timer : _Timers)
        next = std::min(next, timer.due - _Time);
    // An overdue timer gives a negative difference, reported as 0.
    return std::max(next, 0.0);
}

void FrameLoop::SkipIdleTime(double seconds)
{
    if (seconds > 0)
        _Time += seconds;
}

FrameLoop::TimerId FrameLoop::Delay(double seconds, std::function<void()> action)
{
    _Timers.push_back({ ++_LastTimer, _Time + seconds, 0, std::move(action) });
    return _LastTimer;
}

FrameLoop::TimerId FrameLoop::Repeat(double firstDelay, double interval, std::function<void()> action)
{
    // An interval of 0 marks a one-shot, so raising it to at least one frame also keeps a Repeat
    // repeating.
    _Timers.push_back({ ++_LastTimer, _Time + firstDelay, std::max(interval, FRAME_SECONDS), std::move(action) });
    return _LastTimer;
}

void FrameLoop::Cancel(TimerId timer)
{
    std::erase_if(_Timers, [&](const _Timer& t) { return t.id == timer; });
}

bool FrameLoop::IsScheduled(TimerId timer) const
{
    return std::any_of(_Timers.begin(), _Timers.end(), [&](const _Timer& t) { return t.id == timer; });
}

void FrameLoop::_RunTimers()
{
    // Timers fire in order of their due time; one that is added or cancelled by a firing timer is
    // seen at once, so the list is searched afresh each time.
    for (;;) {
        auto due = std::min_element(_Timers.begin(), _Timers.end(), [](const _Timer& a, const _Timer& b) {
            return a.due < b.due || (a.due == b.due && a.id < b.id);
        });
        if (due == _Timers.end() || due->due > _Time + TIME_EPSILON)
            return;
        auto id = due->id;
        // Copied, and the timer rescheduled or erased before the call, because the action may add
        // or cancel timers, itself included, which invalidates the iterator.
        auto action = due->action;
        if (due->interval > 0) {
            // Missed turns are dropped: due at 1.0 with interval 0.5 and the clock at 2.2, it
            // fires once and is next due at 2.5.
            while (due->due <= _Time + TIME_EPSILON)
                due->due += due->interval;
        } else {
            _Timers.erase(due);
        }
        action();
        (void)id;
    }
}

void FrameLoop::Start(Routine routine)
{
    // Ownership passes to the loop; otherwise the Routine's destructor would destroy the coroutine
    // on return.
    auto handle = std::exchange(routine._Handle, nullptr);
    handle.promise().loop = this;
    _Routines.push_back(handle);
    handle.resume();
    _CollectFinishedRoutines();
}

std::size_t FrameLoop::RunningRoutines() const
{
    return std::count_if(_Routines.begin(), _Routines.end(), [](auto h) { return !h.promise().done; });
}

void FrameLoop::_ResumeIfAlive(std::coroutine_handle<Routine::promise_type> handle, const std::weak_ptr<bool>& alive)
{
    // The flag is tested before the handle is touched, as the promise is gone once the coroutine
    // is destroyed.
    if (auto flag = alive.lock(); flag && *flag && !handle.promise().done)
        handle.resume();
}

void FrameLoop::_ResumeNextFrameWaiters()
{
    // The list is swapped out first, so a routine that awaits NextFrame again lands in the new
    // list and waits for the following frame.
    auto waiters = std::exchange(_NextFrameWaiters, {});
    for (auto& [handle, alive] : waiters)
        _ResumeIfAlive(handle, alive);
}

void FrameLoop::_CollectFinishedRoutines()
{
    std::erase_if(_Routines, [](auto handle) {
        if (!handle.promise().done)
            return false;
        handle.destroy();
        return true;
    });
}

void FrameLoop::_FrameAwaiter::await_suspend(std::coroutine_handle<Routine::promise_type> handle)
{
    loop._NextFrameWaiters.emplace_back(handle, handle.promise().alive);
}

void FrameLoop::_DelayAwaiter::await_suspend(std::coroutine_handle<Routine::promise_type> handle)
{
    std::weak_ptr<bool> alive = handle.promise().alive;
    // The wait is an ordinary timer, so WaitSeconds(0) awaited by a routine resumed at the start
    // of a frame ends in that same frame's timer step.
    loop.Delay(seconds, [handle, alive] { _ResumeIfAlive(handle, alive); });
}

}
