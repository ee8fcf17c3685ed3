#include "view/qt_app_host.h"

#include "platform/core/device.h"
#include "platform/core/frame_loop.h"
#include "view/qt_view.h"

#include <QCoreApplication>
#include <QEvent>

#include <algorithm>
#include <cmath>
#include <utility>

namespace orvane {

QtAppHost::QtAppHost(FrameLoop& loop, Device& device, QtView& view)
    : _Loop(loop)
    , _Device(device)
    , _View(view)
{
    _Timer.setTimerType(Qt::PreciseTimer);
    _Rhythm.start();
    connect(&_Timer, &QTimer::timeout, this, [this] { Tick(); });
    _WakeTimer.setSingleShot(true);
    _WakeTimer.setTimerType(Qt::PreciseTimer);
    connect(&_WakeTimer, &QTimer::timeout, this, [this] { Wake(); });
    _FirstFrameTimer.setSingleShot(true);
    _FirstFrameTimer.setTimerType(Qt::PreciseTimer);
    connect(&_FirstFrameTimer, &QTimer::timeout, this, [this] {
        // The frame timer's rhythm starts from this frame; a frame that finds nothing to do stops it.
        _Timer.start();
        Tick();
    });
    // Posted from any thread: the wake itself runs on the main thread.
    _Loop.Queue().SetOnPosted([this] { QMetaObject::invokeMethod(this, [this] { Wake(); }, Qt::QueuedConnection); });
    if (auto* app = QCoreApplication::instance())
        app->installEventFilter(this);
    // A screen reader's press comes over its own bus, not as a window event.
    _View.SetOnAccessibleInput([this] { Wake(); });
    std::weak_ptr<bool> alive = _Alive;
    _Device.OnSettingsChanged.Subscribe([this, alive] {
        if (alive.lock())
            _ApplyDeviceSettings();
    });
    _ApplyDeviceSettings();
}

QtAppHost::~QtAppHost()
{
    *_Alive = false;
    // These callbacks capture this, so they are removed before the host goes.
    _Loop.Queue().SetOnPosted(nullptr);
    _View.SetOnAccessibleInput({});
}

void QtAppHost::_ApplyDeviceSettings()
{
    int rate = _Device.TargetFrameRate() > 0 ? _Device.TargetFrameRate() : DEFAULT_FRAME_RATE;
    _IntervalMs = std::max(1, static_cast<int>(std::lround(1000.0 / rate)));
    _Period = 1'000'000'000 / std::max(1, rate);
    _Timer.setInterval(_IntervalMs);
    _Inhibitor.SetInhibited(_Device.ScreenSleep() == SleepTimeout::NeverSleep);
}

void QtAppHost::Start()
{
    _Clock.start();
    _Timer.start();
}

void QtAppHost::Stop()
{
    _Timer.stop();
    _WakeTimer.stop();
    _FirstFrameTimer.stop();
    _Sleeping = false;
}

void QtAppHost::Tick()
{
    double seconds = _Clock.isValid() ? _Clock.nsecsElapsed() / 1e9 : FrameLoop::FRAME_SECONDS;
    _Clock.restart();
    _SinceFrame.start();
    // This is the frame a wake asked for, whoever runs it.
    _FirstFrameTimer.stop();
    if (_Timer.isActive())
        _Timer.start(NextTickDelay(_Rhythm.nsecsElapsed(), _NextSlot, _Period));
    _Loop.RunFrame(std::clamp(seconds, 0.0, MAX_FRAME_SECONDS));
    _View.Sync();
    _SleepIfIdle();
}

void QtAppHost::_SleepIfIdle()
{
    double idle = _Loop.SecondsUntilWork();
    // Within a frame or two the timer's own tick is as good as a sleep.
    if (!_Timer.isActive() || idle <= 2.0 * _IntervalMs / 1000.0)
        return;
    _Timer.stop();
    _Sleeping = true;
    if (std::isfinite(idle))
        _WakeTimer.start(static_cast<int>(std::min(idle * 1000.0, 3'600'000.0)));
}

void QtAppHost::Wake()
{
    if (!_Sleeping)
        return;
    _Sleeping = false;
    _WakeTimer.stop();
    _Loop.SkipIdleTime(_Clock.nsecsElapsed() / 1e9);
    _Clock.restart();
    _Timer.start();
    // Sooner than the frame timer's first tick, which the first frame then restarts. A zero delay
    // still runs after the event being filtered has been delivered, so that frame shows the input.
    int delay = FirstFrameDelay(_SinceFrame.isValid() ? _SinceFrame.elapsed() : _IntervalMs, _IntervalMs);
    if (delay < _IntervalMs)
        _FirstFrameTimer.start(delay);
}

int QtAppHost::NextTickDelay(qint64 now, qint64& slot, qint64 period)
{
    slot += period;
    if (slot <= now || slot > now + 2 * period)
        slot = now + period;
    // Rounded down: a tick a little early keeps to the rhythm, as the next slot is counted from this one.
    return static_cast<int>((slot - now) / 1'000'000);
}

void QtAppHost::FrameNow()
{
    if (std::exchange(_Sleeping, false))
        _Loop.SkipIdleTime(_Clock.nsecsElapsed() / 1e9);
    _Clock.restart();
    _WakeTimer.stop();
    _FirstFrameTimer.stop();
    _Timer.start();
    Tick();
}

int QtAppHost::FirstFrameDelay(qint64 sinceLastFrame, int interval)
{
    return static_cast<int>(std::clamp<qint64>(interval - sinceLastFrame, 0, interval));
}

bool QtAppHost::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::Resize:
    case QEvent::Expose:
        Wake();
        break;
    default:
        break;
    }
    // Events are only observed here and go on to their receivers.
    return QObject::eventFilter(watched, event);
}

}
