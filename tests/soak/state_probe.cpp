/*
 * Finds out whether the app still answers navigation by trying to leave the current state the way
 * a user would. Check lets a running hand-over end, notes the state, then taps for up to
 * MAX_ROUNDS rounds, dismissing whatever may be on top between tries. Taps and waits all go
 * through the _Run callback as driver lines, while the scene is only read directly. Refused and
 * unanswered taps gather in a trace that ends up in the failure message.
 */
#include "tests/soak/state_probe.h"

#include "platform/core/frame_loop.h"
#include "platform/core/ui.h"
#include "platform/core/ui_tree.h"
#include "scene/scene.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace orvane {

namespace {

constexpr const char* HOME_STATE = "HomeState";
constexpr const char* BACK_BUTTON = "AppStateController/BackButton";
constexpr const char* HOME_BUTTONS[] = { "HomeState/ConcertButton", "HomeState/AboutButton" };

std::string Lower(std::string text)
{
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
    // plain char may hold.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

std::string Seconds(double seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", seconds);
    return text;
}

}

StateProbe::StateProbe(Scene& scene, RunLine run, Pick pick)
    : _Scene(scene)
    , _Run(std::move(run))
    , _Pick(std::move(pick))
{
}

std::optional<std::string> StateProbe::Check()
{
    _LastHandOver = 0;
    // _WaitFor's result is tested for presence, not size: a wait of 0 seconds still counts as
    // success.
    if (_Scene.Inspect().Transitioning() && !_WaitFor([&] { return !_Scene.Inspect().Transitioning(); }, HAND_OVER_LIMIT))
        return _Describe("a hand-over did not end within " + Seconds(HAND_OVER_LIMIT) + " s", "");
    // A copy, since it is compared with the current name after the state has changed.
    const std::string from = _Scene.Inspect().CurrentStateName();
    if (from.empty())
        return _Describe("no state is current", "");
    auto& backButton = *_Scene.Ui().Find(BACK_BUTTON);
    const auto movedOn = [&] { return _Scene.Inspect().CurrentStateName() != from && !_Scene.Inspect().Transitioning(); };

    std::string trace;
    // An overlay closed in one round uncovers the button that the next round taps.
    for (int round = 0; round < MAX_ROUNDS; ++round) {
        if (from == HOME_STATE) {
            // Either of Home's buttons, in an order the seed decides.
            unsigned first = _Pick(2);
            // With first = 1 the About button is tapped first and 1 - first = 0 gives the concert
            // button, tapped only if the first was not obeyed.
            if (_Obeyed(HOME_BUTTONS[first], from, trace) || _Obeyed(HOME_BUTTONS[1 - first], from, trace))
                return std::nullopt;
        } else if (backButton.ActiveInHierarchy()) {
            if (_Obeyed(BACK_BUTTON, from, trace))
                return std::nullopt;
        } else {
            trace += " [back button inactive]";
        }
        // Leaving this way keeps _LastHandOver at 0, because no tap of _Obeyed was timed.
        if (movedOn())
            return std::nullopt; // a close button's hand-over came in by itself
        if (!_CloseSomething(trace))
            _WaitFor([] { return false; }, 0.5); // a fade-in may still hold the buttons
        if (movedOn())
            return std::nullopt;
    }
    return _Describe("no navigation tap was obeyed", trace);
}

std::optional<double> StateProbe::_WaitFor(const std::function<bool()>& done, double limit)
{
    double waited = 0;
    while (!done()) {
        // Adding 0.05 repeatedly can land a hair below the limit; the tolerance prevents an extra
        // step, so 2.0 s is 40 waits.
        if (waited >= limit - 1e-9)
            return std::nullopt;
        // Seconds prints two decimals, so a step finer than 0.01 s would make the driver's time
        // differ from the sum kept here.
        _Run("wait " + Seconds(STEP_SECONDS));
        waited += STEP_SECONDS;
    }
    return waited;
}

std::string StateProbe::_Tap(const std::string& path)
{
    auto printed = _Run("tap " + path);
    auto refused = printed.find("tap refused: ");
    // 13 is the length of "tap refused: ". For "tap refused: covered\n" the newline is at 20, and
    // 20 - 0 - 13 = 7 characters give "covered".
    if (refused != std::string::npos)
        return printed.substr(refused + 13, printed.find('\n', refused) - refused - 13);
    if (printed.find("no element: ") != std::string::npos)
        return "no element";
    return "";
}

bool StateProbe::_Obeyed(const std::string& path, const std::string& from, std::string& trace)
{
    auto refusal = _Tap(path);
    if (!refusal.empty()) {
        trace += " [tap " + path + " refused: " + refusal + "]";
        return false;
    }
    auto waited = _WaitFor([&] { return _Scene.Inspect().CurrentStateName() != from && !_Scene.Inspect().Transitioning(); }, HAND_OVER_LIMIT);
    if (!waited) {
        trace += " [tap " + path + " taken; no new state within " + Seconds(HAND_OVER_LIMIT) + " s]";
        return false;
    }
    _LastHandOver = *waited;
    return true;
}

bool StateProbe::_CloseSomething(std::string& trace)
{
    // The video's controls show again on a touch; an overlay's close button is there all along.
    _Run("touch down");
    _Run("wait " + Seconds(STEP_SECONDS));
    _Run("touch up");
    for (auto& [path, element] : _Scene.Ui().Paths()) {
        // The no-connection screen is a modal over any state; its "got it" is the way on.
        auto name = Lower(path.substr(path.rfind('/') + 1));
        bool dismisses = name.find("close") != std::string::npos || name.find("gotit") != std::string::npos;
        if (!element->GetButton() || !element->ActiveInHierarchy() || !dismisses)
            continue;
        auto refusal = _Tap(path);
        if (refusal.empty()) {
            trace += " [closed with " + path + "]";
            // The condition never holds, so this is a fixed pause for whatever the close sets off;
            // Check then looks whether the state changed.
            _WaitFor([] { return false; }, HAND_OVER_LIMIT);
            return true;
        }
        trace += " [tap " + path + " refused: " + refusal + "]";
    }
    return false;
}

std::string StateProbe::_Describe(const std::string& what, const std::string& trace) const
{
    // Trace entries bring their own leading space, as in "; [back button inactive] app ...".
    return "t=" + Seconds(_Scene.Loop().Time()) + " s: " + what + ";" + trace + " app " + _Scene.AppStateJson();
}

}
