/*
 * Turns a wanted on/off state into Inhibit and UnInhibit calls on the session bus. The reply to
 * Inhibit carries a cookie, which is kept until the release hands it back. That reply comes later,
 * so the wanted state may have changed by then and the reply handler looks at it again.
 */
#include "view/screen_saver_inhibitor.h"

#include "platform/core/log.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace orvane {

namespace {

const QString SERVICE = QStringLiteral("org.freedesktop.ScreenSaver");
const QString PATH = QStringLiteral("/org/freedesktop/ScreenSaver");

QDBusMessage Call(const QString& method)
{
    return QDBusMessage::createMethodCall(SERVICE, PATH, SERVICE, method);
}

}

ScreenSaverInhibitor::ScreenSaverInhibitor() = default;

ScreenSaverInhibitor::~ScreenSaverInhibitor() { _Release(); }

void ScreenSaverInhibitor::SetInhibited(bool inhibited)
{
    if (_Wanted == inhibited)
        return;
    _Wanted = inhibited;
    if (_Wanted)
        _Inhibit();
    else
        _Release();
}

void ScreenSaverInhibitor::_Inhibit()
{
    // One request and one cookie at most: on, off, on before the reply arrives sends a single
    // Inhibit, and its cookie serves the last wish.
    if (_Asking || _Cookie)
        return;
    auto bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    auto message = Call(QStringLiteral("Inhibit"));
    message << QStringLiteral("Orvane") << QStringLiteral("The app keeps the screen on");
    // Asked without waiting: a slow bus must not hold a frame.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(message, 2000), this);
    _Asking = true;
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        _Asking = false;
        QDBusPendingReply<unsigned> reply = *call;
        call->deleteLater();
        // After a failure no cookie is held, so the next change from off to on asks again.
        if (reply.isError()) {
            DebugLog::Info("view: the screen saver cannot be held off: " + reply.error().message().toStdString());
            return;
        }
        _Cookie = reply.value();
        // Switched off while the request was out: _Release found no cookie then, so the new one is
        // given back here.
        if (!_Wanted)
            _Release();
    });
}

void ScreenSaverInhibitor::_Release()
{
    if (!_Cookie)
        return;
    auto message = Call(QStringLiteral("UnInhibit"));
    message << *_Cookie;
    _Cookie.reset();
    QDBusConnection::sessionBus().asyncCall(message);
}

}
