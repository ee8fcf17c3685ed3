/*
 * Listens to a window's move, resize and state signals, keeps the latest placement worth restoring
 * in memory, and writes it out once, when the application is about to quit.
 */
#include "view/window_place_keeper.h"

#include <QGuiApplication>
#include <QWindow>

namespace orvane {

WindowPlaceKeeper::WindowPlaceKeeper(QWindow& window, std::string file, std::optional<WindowPlacement> kept)
    : _Window(window)
    , _File(std::move(file))
    , _Placement(kept.value_or(WindowPlacement {}))
{
    for (auto signal : { &QWindow::xChanged, &QWindow::yChanged, &QWindow::widthChanged, &QWindow::heightChanged })
        connect(&_Window, signal, this, [this] { _Note(); });
    connect(&_Window, &QWindow::windowStateChanged, this, [this] { _Note(); });
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { _Save(); });
}

WindowPlaceKeeper::~WindowPlaceKeeper() = default;

void WindowPlaceKeeper::_Note()
{
    if (!_Window.isVisible())
        return;
    auto state = _Window.windowStates();
    if (state & Qt::WindowFullScreen)
        return;
    // The flag is updated before the shape test, so maximising a 400 by 800 window sets it and
    // leaves 400 by 800 as the stored size.
    _Placement.maximised = (state & Qt::WindowMaximized) != 0;
    _Noted = true;
    // A maximised window's rectangle is the screen's: the one to come back to is the last normal one.
    if (_Placement.maximised || _Window.width() > _Window.height())
        return;
    auto frame = _Window.geometry();
    _Placement.x = _Window.x();
    _Placement.y = _Window.y();
    _Placement.width = frame.width();
    _Placement.height = frame.height();
}

void WindowPlaceKeeper::_Save()
{
    // Takes a last reading; if the window is already hidden, the earlier one stands. Without any
    // reading, nothing is written.
    _Note();
    if (_Noted && _Placement.width > 0 && _Placement.height > 0)
        _Placement.Save(_File);
}

}
