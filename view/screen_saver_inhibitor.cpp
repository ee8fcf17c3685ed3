/*
 * Holds off the screen saver by trying three ways in turn: the session bus's service, the desktop
 * portal, then a repeated X11 reset. The two bus ways answer later on the main thread, so the wish
 * (_Wanted) is kept apart from what is held (_Cookie, _PortalRequest or the running timer) and
 * from a question still open (_Asking). Each way that succeeds stores what it holds and then calls
 * _Took, which gives it back if the wish has gone meanwhile.
 */
#include "view/screen_saver_inhibitor.h"

#include "platform/core/log.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QGuiApplication>
#include <QVariantMap>

#include <xcb/xcb.h>

#include <functional>

namespace orvane {

namespace {

const QString SCREEN_SAVER = QStringLiteral("org.freedesktop.ScreenSaver");
const QString SCREEN_SAVER_PATH = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString PORTAL = QStringLiteral("org.freedesktop.portal.Desktop");
const QString PORTAL_PATH = QStringLiteral("/org/freedesktop/portal/desktop");
const QString PORTAL_INHIBIT = QStringLiteral("org.freedesktop.portal.Inhibit");
const QString REASON = QStringLiteral("The concert video is playing");
// The portal's Inhibit flags: 8 holds off the idle state (the screen saver, the blanking).
constexpr unsigned PORTAL_IDLE = 8;

// Null without an application or when Qt runs on another platform than X11, such as Wayland.
xcb_connection_t* X11Connection()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// Sends `message` without waiting (a slow bus must not hold a frame) and hands its answer, or its
// error's text, to `answered` on the main thread.
void AskAsync(QObject* owner, const QDBusMessage& message, std::function<void(const QDBusMessage&, const QString&)> answered)
{
    // An answer that takes longer than 2000 ms comes back as an error, which moves the caller on
    // to its next way. The watcher belongs to `owner`, so no answer reaches a destroyed inhibitor.
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(message, 2000), owner);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, owner, [answered](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        auto reply = call->reply();
        answered(reply, reply.type() == QDBusMessage::ErrorMessage ? reply.errorMessage() : QString());
    });
}

}

ScreenSaverInhibitor::ScreenSaverInhibitor()
{
    _X11Reset.setInterval(X11_RESET_MILLISECONDS);
    connect(&_X11Reset, &QTimer::timeout, this, [] {
        if (auto* connection = X11Connection()) {
            xcb_force_screen_saver(connection, XCB_SCREEN_SAVER_RESET);
            xcb_flush(connection);
        }
    });
}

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

// Call it only after storing the cookie or request or starting the timer: _Release gives back just
// what it finds there.
void ScreenSaverInhibitor::_Took(const char* through)
{
    DebugLog::Info(std::string("view: the screen saver is held off through ") + through);
    if (!_Wanted)
        _Release();
}

void ScreenSaverInhibitor::_Inhibit()
{
    // One question or one hold at a time. If the wish goes off and on again while a question is
    // open, no second one is sent: the pending answer finds _Wanted true and is kept.
    if (_Asking || _Cookie || _PortalRequest || _X11Reset.isActive())
        return;
    if (!QDBusConnection::sessionBus().isConnected()) {
        _InhibitThroughX11();
        return;
    }
    auto message = QDBusMessage::createMethodCall(SCREEN_SAVER, SCREEN_SAVER_PATH, SCREEN_SAVER, QStringLiteral("Inhibit"));
    message << QStringLiteral("Orvane") << REASON;
    _Asking = true;
    AskAsync(this, message, [this](const QDBusMessage& reply, const QString& error) {
        if (!error.isEmpty() || reply.arguments().isEmpty()) {
            // _Asking stays true here, as the portal's question follows at once; its answer clears
            // it.
            DebugLog::Info("view: no " + SCREEN_SAVER.toStdString() + " on the session bus (" + error.toStdString() + "): asking the desktop portal");
            _InhibitThroughPortal();
            return;
        }
        _Asking = false;
        // The optional itself marks the hold, so even a cookie of 0 is given back later.
        _Cookie = reply.arguments().first().toUInt();
        _Took("org.freedesktop.ScreenSaver");
    });
}

void ScreenSaverInhibitor::_InhibitThroughPortal()
{
    auto message = QDBusMessage::createMethodCall(PORTAL, PORTAL_PATH, PORTAL_INHIBIT, QStringLiteral("Inhibit"));
    QVariantMap options;
    options.insert(QStringLiteral("reason"), REASON);
    // No parent window: the portal's identifier of an X11 or Wayland window is optional.
    message << QString() << PORTAL_IDLE << options;
    AskAsync(this, message, [this](const QDBusMessage& reply, const QString& error) {
        _Asking = false;
        if (!error.isEmpty() || reply.arguments().isEmpty()) {
            DebugLog::Info("view: no desktop portal to hold off the screen saver (" + error.toStdString() + ")");
            _InhibitThroughX11();
            return;
        }
        _PortalRequest = qvariant_cast<QDBusObjectPath>(reply.arguments().first());
        _Took("the desktop portal's Inhibit");
    });
}

void ScreenSaverInhibitor::_InhibitThroughX11()
{
    // Also reached after a failed portal call, when the wish may have ended during the wait; then
    // no timer is started.
    _Asking = false;
    if (!_Wanted)
        return;
    auto* connection = X11Connection();
    if (!connection) {
        DebugLog::Info("view: the screen saver cannot be held off: no screen saver service, portal or X server");
        return;
    }
    // Reset now, since the timer first fires only after a full interval.
    xcb_force_screen_saver(connection, XCB_SCREEN_SAVER_RESET);
    xcb_flush(connection);
    _X11Reset.start();
    _Took("X11's screen saver reset");
}

// Does nothing when nothing is held. While a question is open there is nothing to give back yet;
// _Took does it when the answer comes.
void ScreenSaverInhibitor::_Release()
{
    if (_Cookie || _PortalRequest || _X11Reset.isActive())
        DebugLog::Info("view: the screen saver is no longer held off");
    _X11Reset.stop();
    if (_Cookie) {
        auto message = QDBusMessage::createMethodCall(SCREEN_SAVER, SCREEN_SAVER_PATH, SCREEN_SAVER, QStringLiteral("UnInhibit"));
        message << *_Cookie;
        // The message has its own copy by now; clearing the cookie lets a later _Inhibit ask again
        // and keeps a second release from sending it twice.
        _Cookie.reset();
        QDBusConnection::sessionBus().asyncCall(message);
    }
    if (_PortalRequest) {
        // The portal holds the inhibit as long as its request object lives: closing it ends it.
        auto message = QDBusMessage::createMethodCall(PORTAL, _PortalRequest->path(), QStringLiteral("org.freedesktop.portal.Request"),
            QStringLiteral("Close"));
        _PortalRequest.reset();
        QDBusConnection::sessionBus().asyncCall(message);
    }
}

}
