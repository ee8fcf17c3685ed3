/*
 * Holds device state that the view or a driver writes and components read. Touches and keys are
 * kept for the frame: the late-frame handler clears the keys and drops the touch count back to the
 * fingers still down.
 */
#include "platform/core/device.h"

#include "platform/core/frame_loop.h"

#include <algorithm>
#include <iterator>

namespace orvane {

std::string_view ScreenOrientationName(ScreenOrientation orientation)
{
    return orientation == ScreenOrientation::Portrait ? "Portrait" : "LandscapeLeft";
}

Vec2 LayoutScreenSize(ScreenOrientation orientation)
{
    return orientation == ScreenOrientation::Portrait ? Vec2 { 1080, 1920 } : Vec2 { 1920, 1080 };
}

Device::Device(FrameLoop& loop)
{
    // The handler captures this and its token is not kept, so the device must stay alive for as
    // long as the loop raises frames.
    loop.OnLateFrame.Subscribe([this] {
        _KeysThisFrame.clear();
        _TouchesThisFrame = _Touches;
    });
}

void Device::SetTouchCount(int touches)
{
    _Touches = touches;
    // A quick tap, count 1 then 0 between frames, leaves the maximum at 1 until the late frame.
    _TouchesThisFrame = std::max(_TouchesThisFrame, touches);
}

bool Device::IsKeyName(std::string_view name)
{
    static constexpr std::string_view NAMED[] = { "space", "escape", "back", "return", "backspace", "tab", "shift+tab", "left", "right", "up", "down" };
    if (name.size() == 1)
        return (name[0] >= 'a' && name[0] <= 'z') || (name[0] >= '0' && name[0] <= '9');
    return std::find(std::begin(NAMED), std::end(NAMED), name) != std::end(NAMED);
}

void Device::SetTargetFrameRate(int framesPerSecond)
{
    if (_TargetFrameRate == framesPerSecond)
        return;
    // Stored before raising, so a handler already reads the new rate.
    _TargetFrameRate = framesPerSecond;
    OnSettingsChanged.Raise();
}

void Device::SetOrientation(ScreenOrientation orientation)
{
    if (_Orientation == orientation)
        return;
    _Orientation = orientation;
    OnSettingsChanged.Raise();
}

void Device::SetScreenSleep(SleepTimeout timeout)
{
    if (_Sleep == timeout)
        return;
    _Sleep = timeout;
    OnSettingsChanged.Raise();
}

}
