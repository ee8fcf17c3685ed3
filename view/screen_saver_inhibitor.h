#pragma once

#include <QDBusObjectPath>
#include <QObject>
#include <QTimer>

#include <optional>

namespace orvane {

// Keeps the desktop's screen saver away while the app asks the screen never to sleep, through the
// first of these that takes: the session bus's org.freedesktop.ScreenSaver, the desktop portal's
// Inhibit (a sandbox, or a desktop without that service), else X11's screen saver reset on a timer.
// The log names the one that took; with none (no bus, no X server) it does nothing.
class ScreenSaverInhibitor : public QObject {
public:
    // How often X11's screen saver timer is reset: well inside the shortest blanking time people set.
    static constexpr int X11_RESET_MILLISECONDS = 30'000;

    ScreenSaverInhibitor();
    ~ScreenSaverInhibitor() override;

    void SetInhibited(bool inhibited);
    bool Wanted() const { return _Wanted; }

private:
    void _Inhibit();
    void _InhibitThroughPortal();
    void _InhibitThroughX11();
    void _Release();
    // An answer arrived after the app stopped asking: give it back at once.
    void _Took(const char* through);

    bool _Wanted = false;
    bool _Asking = false;
    std::optional<unsigned> _Cookie;
    std::optional<QDBusObjectPath> _PortalRequest;
    QTimer _X11Reset;
};

}
