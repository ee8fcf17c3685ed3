#pragma once

#include <deque>

namespace orvane {

// How fast a drag moves along one axis, from its recent moves on the frame loop's clock: from the
// first to the last of the moves of the last MOVES_WINDOW seconds. A drag whose last move
// lies more than REST_SECONDS before the release was at rest when let go.
class DragVelocity {
public:
    static constexpr double MOVES_WINDOW = 0.1;
    static constexpr double REST_SECONDS = 0.1;

    // A new drag, starting at `position`.
    void Start(double time, float position);
    // The pointer is at `position` now; a move that does not change it still counts as a moment
    // of the drag (a finger held still).
    void Move(double time, float position);
    // Layout units a second at `time` (the release); 0 when the drag rested or took no time.
    float At(double time) const;

private:
    struct _Sample {
        double time;
        float position;
    };
    std::deque<_Sample> _Samples;
    double _LastChange = 0;
};

}
