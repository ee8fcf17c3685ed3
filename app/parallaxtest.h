#pragma once

namespace orvane {

class Device;
class FrameLoop;
class RectTransform;

// Places one element from the device attitude each frame while its element is active: a parallax
// experiment that logs the attitude it reads.
class Parallaxtest {
public:
    Parallaxtest(FrameLoop& loop, Device& device, RectTransform& earth);

private:
    void _Update();

    Device& _Device;
    RectTransform& _Earth;
};

}
