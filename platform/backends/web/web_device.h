#pragma once

#include "platform/core/device.h"

#include <string>

namespace orvane {

// The phone's side of the device services in the browser: the viewport's size in device pixels,
// tilt from DeviceOrientationEvent (asked for at the first touch where the browser wants
// permission, as iOS does), and the orientation the app asks for: landscape goes full screen and
// locks the screen sideways where the browser allows, portrait gives both back.
class WebDevice {
public:
    explicit WebDevice(Device& device);
    ~WebDevice();
    WebDevice(const WebDevice&) = delete;
    WebDevice& operator=(const WebDevice&) = delete;

    // Reads the viewport into the device; called before each frame.
    void Update();

    // The page's report of a tilt (see the bindings): the DeviceOrientationEvent angles in degrees.
    static void _OnOrientation(double alpha, double beta, double gamma);

private:
    void _ApplyOrientation();

    Device& _Device;
    ScreenOrientation _Applied = ScreenOrientation::Portrait;
};

}
