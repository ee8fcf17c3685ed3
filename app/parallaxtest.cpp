/*
 * Moves one element with the device's tilt by polling the attitude each frame, and logs both the
 * input and the resulting position.
 */
#include "app/parallaxtest.h"

#include "platform/core/device.h"
#include "platform/core/frame_loop.h"
#include "platform/core/log.h"
#include "platform/core/ui.h"

#include <cstdio>

namespace orvane {

namespace {
std::string Number(float value)
{
    char text[32];
    // %g drops trailing zeros: 0.5 is logged as 0.5, not 0.500000.
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}
}

Parallaxtest::Parallaxtest(FrameLoop& loop, Device& device, RectTransform& earth)
    : _Device(device)
    , _Earth(earth)
{
    loop.OnFrame.Subscribe([this](double) {
        if (_Earth.Owner().ActiveInHierarchy())
            _Update();
    });
}

void Parallaxtest::_Update()
{
    auto attitude = _Device.Attitude();
    DebugLog::Info("X TILT: " + Number(attitude.x));
    DebugLog::Info("Y TILT: " + Number(attitude.y));
    // Attitude x 0.1 and y 0.2 place the element at (30, -155).
    _Earth.SetAnchoredPosition({ attitude.y * 150, -140 - attitude.x * 150 });
    auto position = _Earth.AnchoredPosition();
    DebugLog::Info("(" + Number(position.x) + ", " + Number(position.y) + ", 0)");
}

}
