#include "platform/backends/web/web_device.h"

#include "platform/backends/web/web_frame_host.h"
#include "platform/core/log.h"

#include <emscripten.h>
#include <emscripten/bind.h>

#include <cmath>

namespace orvane {

namespace {

// The page's device: tilt events go to it.
Device* pageDevice = nullptr;

EM_JS(void, orvane_device_listen, (), {
    const listen = () => addEventListener('deviceorientation', (event) => {
        if (event.alpha !== null || event.beta !== null || event.gamma !== null)
            Module['orvaneDeviceOrientation'](event.alpha || 0, event.beta || 0, event.gamma || 0);
    });
    const ask = globalThis.DeviceOrientationEvent && DeviceOrientationEvent.requestPermission;
    if (!ask) {
        listen();
        return;
    }
    // iOS shows its prompt only from a user's gesture: the first touch asks.
    addEventListener('touchend', () => {
        DeviceOrientationEvent.requestPermission().then((answer) => { if (answer === 'granted') listen(); }).catch(() => {});
    }, { once: true });
});

EM_JS(int, orvane_viewport_width, (), { return Math.round(innerWidth * (devicePixelRatio || 1)); });
EM_JS(int, orvane_viewport_height, (), { return Math.round(innerHeight * (devicePixelRatio || 1)); });

// Full screen and a sideways lock are each the browser's to grant (a desktop refuses the lock, iOS
// has neither for a page, and both want a user's gesture not long before): a refusal is logged and
// the app works on without it. A grant that comes after the app has asked for portrait again is
// given back at once, so a quick Close never leaves the page full screen.
EM_JS(void, orvane_device_orient, (int landscape), {
    const state = Module['orvaneOrientation'] = Module['orvaneOrientation'] || { landscape: false };
    const refused = (what, error) => Module['orvaneOrientationRefused'](what, error && error.name ? error.name + ': ' + error.message : "" + error);
    const orientation = screen.orientation;
    const release = () => {
        if (orientation && orientation.unlock)
            try { orientation.unlock(); } catch (e) {}
        if (document.fullscreenElement && document.exitFullscreen)
            document.exitFullscreen().catch((error) => refused('to leave full screen', error));
    };
    const lock = () => {
        if (!state.landscape)
            return release();
        if (!orientation || !orientation.lock)
            return refused('the landscape lock', 'this browser has no orientation lock');
        orientation.lock('landscape').then(() => { if (!state.landscape) release(); }, (error) => refused('the landscape lock', error));
    };
    state.landscape = landscape !== 0;
    if (!state.landscape)
        return release();
    const root = document.documentElement;
    if (document.fullscreenElement)
        return lock();
    if (!root.requestFullscreen) {
        refused('full screen', 'this browser has no full screen for a page');
        return lock();
    }
    // Most browsers lock the orientation only of a page that is full screen: the lock comes after.
    root.requestFullscreen({ navigationUI: 'hide' }).then(lock, (error) => {
        refused('full screen', error);
        lock();
    });
});

void OrientationRefused(const std::string& what, const std::string& error)
{
    DebugLog::Info("The browser refused " + what + " (" + error + "); the app goes on without it");
}

}

WebDevice::WebDevice(Device& device)
    : _Device(device)
{
    pageDevice = &device;
    _Device.OnSettingsChanged.Subscribe([this] { _ApplyOrientation(); });
    orvane_device_listen();
    Update();
}

WebDevice::~WebDevice()
{
    if (pageDevice == &_Device)
        pageDevice = nullptr;
}

void WebDevice::Update()
{
    ScreenPixels screen { orvane_viewport_width(), orvane_viewport_height() };
    if (screen.width > 0 && screen.height > 0 && !(screen == _Device.Screen()))
        _Device.SetScreen(screen);
}

void WebDevice::_ApplyOrientation()
{
    if (_Device.Orientation() == _Applied)
        return;
    _Applied = _Device.Orientation();
    orvane_device_orient(_Applied == ScreenOrientation::LandscapeLeft ? 1 : 0);
}

void WebDevice::_OnOrientation(double alpha, double beta, double gamma)
{
    if (!pageDevice)
        return;
    // The W3C angles are intrinsic Z-X'-Y"" rotations (alpha about z, beta about x, gamma about y).
    constexpr double HALF_RADIANS = M_PI / 360.0;
    const double cx = std::cos(beta * HALF_RADIANS), sx = std::sin(beta * HALF_RADIANS);
    const double cy = std::cos(gamma * HALF_RADIANS), sy = std::sin(gamma * HALF_RADIANS);
    const double cz = std::cos(alpha * HALF_RADIANS), sz = std::sin(alpha * HALF_RADIANS);
    Quaternion attitude;
    attitude.w = static_cast<float>(cx * cy * cz - sx * sy * sz);
    attitude.x = static_cast<float>(sx * cy * cz - cx * sy * sz);
    attitude.y = static_cast<float>(cx * sy * cz + sx * cy * sz);
    attitude.z = static_cast<float>(cx * cy * sz + sx * sy * cz);
    pageDevice->SetHasGyroscope(true);
    if (attitude == pageDevice->Attitude())
        return;
    pageDevice->SetAttitude(attitude);
    // The tilt moves what follows it on the next frame, and a sleeping loop has none coming.
    RequestWebFrame();
}

EMSCRIPTEN_BINDINGS(orvane_web_device)
{
    emscripten::function("orvaneDeviceOrientation", &WebDevice::_OnOrientation);
    emscripten::function("orvaneOrientationRefused", &OrientationRefused);
}

}
