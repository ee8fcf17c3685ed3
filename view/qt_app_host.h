#pragma once

#include "view/screen_saver_inhibitor.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <memory>

namespace orvane {

class Device;
class FrameLoop;
class QtView;

// Drives the core's frame loop on the real clock while the window is up: one frame per timer tick
// at the device's target frame rate (each tick aimed at the next slot of that rhythm, as the
// timer counts whole milliseconds) with the measured frame time, then a view sync, which does
// nothing unless the tree changed. While nothing moves (no tween, routine, posted work or playing
// video) it sleeps until the next timer is due, and wakes at once on input or posted work: the
// frame that shows the input comes at once after a sleep of a frame or more, else a frame after the
// last one, so input-driven frames keep the display's rhythm.
// Applies the frame rate and screen-sleep settings.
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
    int TickIntervalMilliseconds() const { return _IntervalMs; }
    // One tick at once, as the timer gives it (for tests).
    void Tick();
    // True while no frame is due: the frame timer is stopped.
    bool Sleeping() const { return _Sleeping; }
    // Ends a sleep: the slept time moves the clock, and frames come again, the first one at the
    // next frame slot.
    void Wake();
    // A frame now, and the timer's rhythm from it (ending a sleep). For a frame that should not wait
    // for the next tick: the window's first picture comes from the view's first sync, before any.
    void FrameNow();
    // How long after a wake its first frame comes: at once when the last frame began a frame or
    // more ago, else when a frame has passed since it (milliseconds).
    static int FirstFrameDelay(qint64 sinceLastFrame, int interval);
    // The wait (whole milliseconds) from `now` to the next slot of a rhythm of `period`, both in
    // nanoseconds: `slot` moves on one period, or starts again from `now` when the tick came a
    // period or more late. At 60 a second the waits run 16, 17, 17 ms: the display's own rate,
    // where a timer of 17 ms fell behind it by a frame every 50.
    static int NextTickDelay(qint64 now, qint64& slot, qint64 period);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _ApplyDeviceSettings();
    void _SleepIfIdle();

    FrameLoop& _Loop;
    Device& _Device;
    QtView& _View;
    QTimer _Timer;
    // Ends a sleep when the next timer of the loop is due.
    QTimer _WakeTimer;
    // The first frame after a wake; the frame timer runs on from it.
    QTimer _FirstFrameTimer;
    QElapsedTimer _Clock;
    // The frame timer's rhythm: the next frame's slot on `_Rhythm`, and the period (nanoseconds).
    QElapsedTimer _Rhythm;
    qint64 _NextSlot = 0;
    qint64 _Period = 1'000'000'000 / DEFAULT_FRAME_RATE;
    int _IntervalMs = 17;
    // Since the start of the last frame.
    QElapsedTimer _SinceFrame;
    bool _Sleeping = false;
    ScreenSaverInhibitor _Inhibitor;
    std::shared_ptr<bool> _Alive = std::make_shared<bool>(true);
};

}
