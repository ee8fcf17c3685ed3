/*
 * Advances value animations by elapsed time. Tweener's factory methods fill each Tween with a
 * closure that reads the start value and one that writes progress, and Update drives them through
 * delay, start, repeated runs and completion. Finished and cancelled tweens are only flagged, then
 * removed together at the end of Update.
 */
#include "platform/core/tween.h"

#include "platform/core/ui.h"

#include <algorithm>
#include <cmath>

namespace orvane {

float Evaluate(Ease ease, float t)
{
    // The ends are exact for every ease; OutExpo's formula alone would give about 0.999 at t = 1.
    if (t <= 0)
        return 0;
    if (t >= 1)
        return 1;
    switch (ease) {
    case Ease::Linear:
        return t;
    // Fast at first, then slow: t = 0.5 already gives 1 - 2^-5 = 0.96875.
    case Ease::OutExpo:
        return 1 - std::pow(2.0f, -10 * t);
    }
    return t;
}

Tween& Tween::SetDelay(double seconds)
{
    _Delay = seconds;
    return *this;
}

Tween& Tween::SetEase(Ease ease)
{
    _Ease = ease;
    return *this;
}

Tween& Tween::SetLoops(int loops)
{
    _Loops = loops;
    return *this;
}

// Holds a single action; a second call replaces the first.
Tween& Tween::OnComplete(std::function<void()> action)
{
    _Complete = std::move(action);
    return *this;
}

Tween& Tweener::_Add(const void* target, double duration)
{
    // Each tween has its own allocation, so the returned reference survives growth of the vector,
    // until Update removes the tween.
    auto tween = std::make_unique<Tween>();
    tween->_Target = target;
    tween->_Duration = duration;
    _Tweens.push_back(std::move(tween));
    return *_Tweens.back();
}

Tween& Tweener::To(const void* target, std::function<float()> get, std::function<void(float)> set, float to, double duration)
{
    auto& tween = _Add(target, duration);
    // Shared by both closures: _Begin fills it in when the delay ends, and _Apply reads it on
    // every step.
    auto start = std::make_shared<float>(0);
    tween._Begin = [get, start] { *start = get(); };
    // Writes `to` itself at the end, so rounding in the interpolation cannot leave the value
    // slightly off.
    tween._Apply = [set, start, to](float p) { set(p >= 1 ? to : *start + (to - *start) * p); };
    return tween;
}

Tween& Tweener::By(const void* target, std::function<float()> get, std::function<void(float)> set, float by, double duration)
{
    auto& tween = _Add(target, duration);
    auto start = std::make_shared<float>(0);
    tween._Begin = [get, start] { *start = get(); };
    // The end depends on the start value: from 350 by 20 the last write is 370, with no wrapping
    // here.
    tween._Apply = [set, start, by](float p) { set(*start + by * p); };
    return tween;
}

Tween& Tweener::To(const void* target, std::function<Vec2()> get, std::function<void(Vec2)> set, Vec2 to, double duration)
{
    auto& tween = _Add(target, duration);
    auto start = std::make_shared<Vec2>();
    tween._Begin = [get, start] { *start = get(); };
    tween._Apply = [set, start, to](float p) {
        set(p >= 1 ? to : Vec2 { start->x + (to.x - start->x) * p, start->y + (to.y - start->y) * p });
    };
    return tween;
}

Tween& Tweener::To(const void* target, std::function<Color()> get, std::function<void(Color)> set, Color to, double duration)
{
    auto& tween = _Add(target, duration);
    auto start = std::make_shared<Color>();
    tween._Begin = [get, start] { *start = get(); };
    tween._Apply = [set, start, to](float p) {
        auto mix = [p](float a, float b) { return a + (b - a) * p; };
        set(p >= 1 ? to : Color { mix(start->r, to.r), mix(start->g, to.g), mix(start->b, to.b), mix(start->a, to.a) });
    };
    return tween;
}

// The panel is captured by reference, so it must outlive the tween or be passed to Cancel before
// it goes. The same holds for the rectangles below.
Tween& Tweener::Fade(Panel& panel, float to, double duration)
{
    return To(&panel, [&panel] { return panel.Alpha(); }, [&panel](float a) { panel.SetAlpha(a); }, to, duration);
}

Tween& Tweener::RotateBy(RectTransform& rect, float degrees, double duration)
{
    return By(&rect, [&rect] { return rect.Rotation(); }, [&rect](float a) { rect.SetRotation(a); }, degrees, duration);
}

Tween& Tweener::MoveTo(RectTransform& rect, Vec2 to, double duration)
{
    return To(&rect, std::function<Vec2()>([&rect] { return rect.AnchoredPosition(); }),
        std::function<void(Vec2)>([&rect](Vec2 p) { rect.SetAnchoredPosition(p); }), to, duration);
}

void Tweener::Cancel(const void* target)
{
    // Only flags the tweens, which keeps the vector intact when a completion calls this in the
    // middle of Update.
    for (auto& tween : _Tweens)
        if (tween->_Target == target)
            tween->_Killed = true;
}

std::size_t Tweener::RunningCount(const void* target) const
{
    return std::count_if(_Tweens.begin(), _Tweens.end(), [&](auto& t) { return !t->_Killed && t->_Target == target; });
}

std::size_t Tweener::RunningCount() const
{
    return std::count_if(_Tweens.begin(), _Tweens.end(), [&](auto& t) { return !t->_Killed; });
}

void Tweener::Update(double seconds)
{
    // Tweens created during this update (by a completion) first move on the next one.
    auto count = _Tweens.size();
    for (std::size_t i = 0; i < count; ++i) {
        // The pointer stays valid if a callback adds tweens and the vector reallocates.
        auto* tween = _Tweens[i].get();
        if (tween->_Killed)
            continue;
        tween->_Elapsed += seconds;
        // The tolerance absorbs rounding in summed frame times: ten steps of 0.1 add up to just
        // under 1, yet must end a delay of 1.
        if (tween->_Elapsed + 1e-6 < tween->_Delay)
            continue;
        // The start value is read once, not once per loop, so every run begins from the same
        // place.
        if (!tween->_Started) {
            tween->_Started = true;
            tween->_Begin();
        }
        double running = std::max(0.0, tween->_Elapsed - tween->_Delay);
        double duration = tween->_Duration;
        // Endless tweens never reach the completion code and stop only through Cancel. With
        // duration 2, 5 seconds of running give phase 0.5 of the third run.
        if (tween->_Loops < 0) {
            double phase = duration > 0 ? std::fmod(running, duration) / duration : 0;
            tween->_Apply(Evaluate(tween->_Ease, static_cast<float>(phase)));
            continue;
        }
        double total = duration * tween->_Loops;
        if (running + 1e-6 >= total) {
            tween->_Apply(1);
            // Flagged before the completion runs, so RunningCount called from inside it no longer
            // includes this tween.
            tween->_Killed = true;
            if (tween->_Complete)
                tween->_Complete();
            continue;
        }
        // The duration is above zero here, because a zero duration makes the total zero and
        // finishes in the branch above.
        double phase = std::fmod(running, duration) / duration;
        tween->_Apply(Evaluate(tween->_Ease, static_cast<float>(phase)));
    }
    // Removal waits until the loop is over, since erasing earlier would shift the indexes it
    // walks.
    std::erase_if(_Tweens, [](auto& t) { return t->_Killed; });
}

}
