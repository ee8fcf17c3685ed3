#include "platform/core/drag_velocity.h"


namespace orvane {

void DragVelocity::Start(double time, float position)
{
    _Samples.clear();
    _Samples.push_back({ time, position });
    _LastChange = time;
}

void DragVelocity::Move(double time, float position)
{
    if (!_Samples.empty() && _Samples.back().position != position)
        _LastChange = time;
    _Samples.push_back({ time, position });
    // Two samples stay, so a last move after a pause is measured against the one before it.
    while (_Samples.size() > 2 && _Samples.front().time < time - MOVES_WINDOW)
        _Samples.pop_front();
}

float DragVelocity::At(double time) const
{
    if (_Samples.size() < 2 || time - _LastChange > REST_SECONDS)
        return 0;
    // The first of the moves within the window; of a single one, the move before it.
    const auto& last = _Samples.back();
    std::size_t first = 0;
    while (first + 2 < _Samples.size() && _Samples[first].time < last.time - MOVES_WINDOW)
        ++first;
    double span = last.time - _Samples[first].time;
    if (span <= 0)
        return 0;
    return static_cast<float>((last.position - _Samples[first].position) / span);
}

}
