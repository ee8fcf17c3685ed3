#pragma once

#include <QObject>

#include <optional>

namespace orvane {

// Keeps the desktop's screen saver away while the app asks the screen never to sleep, through the
// session bus's org.freedesktop.ScreenSaver. Without a session bus or that service it does nothing.
class ScreenSaverInhibitor : public QObject {
public:
    ScreenSaverInhibitor();
    ~ScreenSaverInhibitor() override;

    void SetInhibited(bool inhibited);
    bool Wanted() const { return _Wanted; }

private:
    void _Inhibit();
    void _Release();

    bool _Wanted = false;
    bool _Asking = false;
    std::optional<unsigned> _Cookie;
};

}
