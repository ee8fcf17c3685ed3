/*
 * Ticks the frame loop from a Qt timer: each tick measures the time since the last, runs one frame
 * and then syncs the view, so the view shows that frame's changes.
 */
#include "platform/qt/qt_app_host.h"

#include "platform/device.h"
#include "platform/frame_loop.h"
#include "platform/qt/qt_view.h"

#include <algorithm>
#include <cmath>

namespace orvane {

QtAppHost::QtAppHost(FrameLoop& loop, Device& device, QtView& view)
    : _Loop(loop)
    , _Device(device)
    , _View(view)
{
    _Timer.setTimerType(Qt::PreciseTimer);
    connect(&_Timer, &QTimer::timeout, this, [this] { Tick(); });
    std::weak_ptr<bool> alive = _Alive;
    _Device.OnSettingsChanged.Subscribe([this, alive] {
        if (alive.lock())
            _ApplyDeviceSettings();
    });
    _ApplyDeviceSettings();
}

QtAppHost::~QtAppHost() { *_Alive = false; }

void QtAppHost::_ApplyDeviceSettings()
{
    int rate = _Device.TargetFrameRate() > 0 ? _Device.TargetFrameRate() : DEFAULT_FRAME_RATE;
    // Whole milliseconds: 60 frames a second gives 16.67, rounded to 17. Rates above 2000 would
    // round to 0, so 1 is the least.
    _Timer.setInterval(std::max(1, static_cast<int>(std::lround(1000.0 / rate))));
    _Inhibitor.SetInhibited(_Device.ScreenSleep() == SleepTimeout::NeverSleep);
}

void QtAppHost::Start()
{
    _Clock.start();
    _Timer.start();
}

void QtAppHost::Stop() { _Timer.stop(); }

void QtAppHost::Tick()
{
    // A tick before Start has no running clock and counts as one nominal frame.
    double seconds = _Clock.isValid() ? _Clock.nsecsElapsed() / 1e9 : FrameLoop::FRAME_SECONDS;
    _Clock.restart();
    _Loop.RunFrame(std::clamp(seconds, 0.0, MAX_FRAME_SECONDS));
    _View.Sync();
}

}
