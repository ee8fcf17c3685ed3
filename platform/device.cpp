/*
 * Holds the device's input counts and display settings. Input gathers during a frame and is reset
 * on the late-frame event, while a setter raises OnSettingsChanged only for a value that differs.
 */
#include "platform/device.h"

#include "platform/frame_loop.h"

#include <algorithm>

namespace orvane {

std::string_view ScreenOrientationName(ScreenOrientation orientation)
{
    return orientation == ScreenOrientation::Portrait ? "Portrait" : "LandscapeLeft";
}

Device::Device(FrameLoop& loop)
{
    loop.OnLateFrame.Subscribe([this] {
        _KeysThisFrame.clear();
        _TouchesThisFrame = _Touches;
    });
}

void Device::SetTouchCount(int touches)
{
    _Touches = touches;
    // Keeps the frame's highest count: a touch that begins and ends within one frame still reads
    // as 1 until the late frame.
    _TouchesThisFrame = std::max(_TouchesThisFrame, touches);
}

void Device::SetTargetFrameRate(int framesPerSecond)
{
    if (_TargetFrameRate == framesPerSecond)
        return;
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
