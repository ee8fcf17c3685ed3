#pragma once

#include <functional>
#include <optional>
#include <string>

namespace orvane {

class Scene;

// The check a soak makes after each quiet second: the state machine is not stuck. A hand-over under
// way ends within the longest hand-over; then a navigation tap is obeyed: in Home one of its two
// buttons, elsewhere the back button, or, where an overlay or the no-connection screen hides it,
// the overlay's close button or the screen's "got it" and then the back button. Obeyed means a new state is current, with no hand-over under way,
// within HAND_OVER_LIMIT of the tap.
class StateProbe {
public:
    // Runs one driver line (and records it in the run's script); returns what the driver printed.
    using RunLine = std::function<std::string(const std::string& line)>;
    // A whole number below the bound, from the run's seeded generator.
    using Pick = std::function<unsigned(unsigned bound)>;

    StateProbe(Scene& scene, RunLine run, Pick pick);

    // Nothing when the app obeyed; otherwise what went wrong, with the app's state.
    std::optional<std::string> Check();
    // Seconds from the obeyed tap to the end of the hand-over it started, of the last Check.
    double LastHandOver() const { return _LastHandOver; }

    // The home screen hides in 1.2 s before the next state is entered; every other hand-over is
    // shorter. The margin covers the last frames of the fades.
    static constexpr double HAND_OVER_LIMIT = 2.0;
    static constexpr double STEP_SECONDS = 0.05;
    static constexpr int MAX_ROUNDS = 3;

private:
    // Runs waits of STEP_SECONDS until `done` holds or `limit` has passed; the seconds waited, or
    // nothing when it did not hold in time.
    std::optional<double> _WaitFor(const std::function<bool()>& done, double limit);
    // Taps `path`; the refusal the driver printed, empty when the tap was taken.
    std::string _Tap(const std::string& path);
    // Whether a tap on `path` was taken and a new state followed within the limit.
    bool _Obeyed(const std::string& path, const std::string& from, std::string& trace);
    // Taps the first reachable close button of an overlay or of the video (after a touch that shows
    // the video's controls) or the no-connection screen's button; whether one was taken.
    bool _CloseSomething(std::string& trace);
    std::string _Describe(const std::string& what, const std::string& trace) const;

    Scene& _Scene;
    RunLine _Run;
    Pick _Pick;
    double _LastHandOver = 0;
};

}
