#pragma once

#include "platform/core/geometry.h"

#include <functional>
#include <memory>
#include <vector>

namespace orvane {

class Panel;
class RectTransform;

enum class Ease { Linear, OutExpo };

float Evaluate(Ease ease, float t);

// One running interpolation of a value. Settings are made right after creation, before the next
// update: the tween reads its start value only when its delay has passed.
class Tween {
public:
    Tween& SetDelay(double seconds);
    Tween& SetEase(Ease ease);
    // Number of runs; -1 repeats without end. Each run starts again from the start value.
    Tween& SetLoops(int loops);
    Tween& OnComplete(std::function<void()> action);

    const void* Target() const { return _Target; }
    bool IsAlive() const { return !_Killed; }

private:
    friend class Tweener;
    using Apply = std::function<void(float progress)>;

    const void* _Target = nullptr;
    double _Duration = 0;
    double _Delay = 0;
    double _Elapsed = 0;
    Ease _Ease = Ease::Linear;
    int _Loops = 1;
    bool _Started = false;
    bool _Killed = false;
    std::function<void()> _Begin; // reads the start value
    Apply _Apply;                 // writes start + (end - start) * eased progress
    std::function<void()> _Complete;
};

// Runs every tween of the app, in creation order, once a frame. Two tweens on one value both run
// and both complete; the later-created one writes last. Completions may start or cancel tweens.
class Tweener {
public:
    // Tweens a float from its value when the delay ends to `to`.
    Tween& To(const void* target, std::function<float()> get, std::function<void(float)> set, float to, double duration);
    // Tweens a float from its value when the delay ends by `by`.
    Tween& By(const void* target, std::function<float()> get, std::function<void(float)> set, float by, double duration);
    Tween& To(const void* target, std::function<Vec2()> get, std::function<void(Vec2)> set, Vec2 to, double duration);
    Tween& To(const void* target, std::function<Color()> get, std::function<void(Color)> set, Color to, double duration);

    // The panel's alpha; its target is the panel.
    Tween& Fade(Panel& panel, float to, double duration);
    // The rectangle's angle about the axis perpendicular to the screen, by `degrees`; its target is
    // the rectangle.
    Tween& RotateBy(RectTransform& rect, float degrees, double duration);
    Tween& MoveTo(RectTransform& rect, Vec2 to, double duration);

    // Stops every tween of `target` without running its completion.
    void Cancel(const void* target);
    std::size_t RunningCount(const void* target) const;
    std::size_t RunningCount() const;

    void Update(double seconds);

private:
    Tween& _Add(const void* target, double duration);
    std::vector<std::unique_ptr<Tween>> _Tweens;
};

}
