#pragma once

#include "platform/core/event.h"
#include "platform/core/geometry.h"

#include <set>
#include <string>
#include <string_view>

namespace orvane {

class FrameLoop;

enum class ScreenOrientation { Portrait, LandscapeLeft };
std::string_view ScreenOrientationName(ScreenOrientation orientation);
// The screen in layout units for an orientation: 1080 x 1920 in portrait, turned in landscape.
Vec2 LayoutScreenSize(ScreenOrientation orientation);

enum class SleepTimeout { SystemSetting, NeverSleep };

enum class RuntimePlatform { Android, IPhonePlayer, LinuxPlayer, WindowsPlayer, OSXPlayer };

struct ScreenPixels {
    int width = 1080;
    int height = 1920;
    bool operator==(const ScreenPixels&) const = default;
};

// Device services: what the components ask of the device and what the view or the driver feed in.
class Device {
public:
    explicit Device(FrameLoop& loop);

    int TargetFrameRate() const { return _TargetFrameRate; }
    void SetTargetFrameRate(int framesPerSecond);
    ScreenOrientation Orientation() const { return _Orientation; }
    void SetOrientation(ScreenOrientation orientation);
    SleepTimeout ScreenSleep() const { return _Sleep; }
    void SetScreenSleep(SleepTimeout timeout);
    // Raised when the frame rate, orientation or sleep time-out changed, for the view to apply.
    Event<> OnSettingsChanged;

    ScreenPixels Screen() const { return _Screen; }
    void SetScreen(ScreenPixels screen) { _Screen = screen; }

    // The attitude of the device (a gyroscope's), identity where there is none.
    Quaternion Attitude() const { return _Attitude; }
    void SetAttitude(Quaternion attitude) { _Attitude = attitude; }
    bool HasGyroscope() const { return _HasGyroscope; }
    void SetHasGyroscope(bool has) { _HasGyroscope = has; }

    // Fingers on the screen this frame: a touch that began and ended between two frames (a quick
    // click) still counts for the next frame, as the touch it was.
    int TouchCount() const { return _TouchesThisFrame; }
    void SetTouchCount(int touches);
    // Keys pressed this frame ("space", "escape"); forgotten at the end of each frame.
    bool WasKeyPressed(const std::string& key) const { return _KeysThisFrame.count(key) > 0; }
    void PressKey(const std::string& key) { _KeysThisFrame.insert(key); }
    // The names a key may have: space, escape, return, backspace, tab, left, right, up, down, a-z, 0-9.
    static bool IsKeyName(std::string_view name);

    RuntimePlatform Platform() const { return _Platform; }
    void SetPlatform(RuntimePlatform platform) { _Platform = platform; }

private:
    int _TargetFrameRate = -1;
    ScreenOrientation _Orientation = ScreenOrientation::Portrait;
    SleepTimeout _Sleep = SleepTimeout::SystemSetting;
    ScreenPixels _Screen;
    Quaternion _Attitude;
    bool _HasGyroscope = false;
    int _Touches = 0;
    int _TouchesThisFrame = 0;
    std::set<std::string> _KeysThisFrame;
    RuntimePlatform _Platform = RuntimePlatform::LinuxPlayer;
};

}
