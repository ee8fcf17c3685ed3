/*
 * Switches a window between full screen and its normal geometry, either when the screen's shape
 * changes or on keys and double clicks caught by an event filter. Both routes end in one setter,
 * which uses the shape and size last given. Whether the window is full screen is read from the
 * window itself, not kept in a flag here.
 */
#include "view/full_screen.h"

#include "platform/core/log.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QWindow>

namespace orvane {

FullScreen::FullScreen(QWindow& window)
    : _Window(window)
{
    // Installed after the window's input: it sees the keys first.
    _Window.installEventFilter(this);
}

bool FullScreen::IsFullScreen() const { return _Window.windowStates() & Qt::WindowFullScreen; }

void FullScreen::FollowShape(bool landscape, QSize normalSize)
{
    _Landscape = landscape;
    _NormalSize = normalSize;
    _Set(landscape);
}

void FullScreen::_Set(bool fullScreen)
{
    bool was = IsFullScreen();
    if (fullScreen) {
        // Saved only on the way in; a repeated request would otherwise overwrite it with the
        // full-screen position.
        if (!was)
            _NormalPlace = _Window.position();
        _Window.setWindowStates(Qt::WindowFullScreen);
        // The window manager makes a full-screen window cover its screen; without one (a bare X
        // server, a kiosk) the window does so itself.
        if (auto* screen = _Window.screen())
            _Window.setGeometry(screen->geometry());
    } else {
        _Window.setWindowStates(Qt::WindowNoState);
        // A window that was not full screen is only resized, so it keeps its present position.
        if (was)
            _Window.setGeometry(QRect(_NormalPlace, _NormalSize));
        else
            _Window.resize(_NormalSize);
    }
    DebugLog::Info(std::string("view: ") + (fullScreen ? "full screen" : "windowed") + (_Landscape ? " (the video)" : ""));
}

bool FullScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Holding the key sends repeats, which would flip the state back and forth.
        if (key->key() == Qt::Key_F11 && !key->isAutoRepeat()) {
            _Set(!IsFullScreen());
            return true;
        }
        if (key->key() == Qt::Key_Escape && IsFullScreen() && !_Landscape) {
            _Set(false);
            return true;
        }
    } else if (event->type() == QEvent::MouseButtonDblClick && _Landscape) {
        // Unlike the keys above, the double click is not consumed here and goes on to the window.
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            _Set(!IsFullScreen());
    }
    return QObject::eventFilter(watched, event);
}

}
