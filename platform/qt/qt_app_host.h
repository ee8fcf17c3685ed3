#pragma once

#include "platform/qt/screen_saver_inhibitor.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <memory>

namespace orvane {

class Device;
class FrameLoop;
class QtView;

// Drives the core's frame loop on the real clock while the window is up: one frame per timer tick
// at the device's target frame rate with the measured frame time, then a view sync, which does
// nothing unless the tree changed. Applies the frame rate and screen-sleep settings.
class QtAppHost : public QObject {
public:
    // A stall (a dragged window, a suspended laptop) counts as at most this much time, so fades
    // and timers do not jump.
    static constexpr double MAX_FRAME_SECONDS = 1.0 / 3.0;
    static constexpr int DEFAULT_FRAME_RATE = 60;

    QtAppHost(FrameLoop& loop, Device& device, QtView& view);
    ~QtAppHost() override;

    void Start();
    void Stop();
    int TickIntervalMilliseconds() const { return _Timer.interval(); }
    // One tick at once, as the timer gives it (for tests).
    void Tick();

private:
    void _ApplyDeviceSettings();

    FrameLoop& _Loop;
    Device& _Device;
    QtView& _View;
    QTimer _Timer;
    QElapsedTimer _Clock;
    ScreenSaverInhibitor _Inhibitor;
    std::shared_ptr<bool> _Alive = std::make_shared<bool>(true);
};

}
