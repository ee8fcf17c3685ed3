/*
 * Filters a window's events and turns them into calls on the input router. Mouse, touch and wheel
 * positions pass through the layout conversion first, while key presses become short names through
 * KeyName. A flag set by touch and cleared at its end or cancellation keeps mouse events from
 * repeating a gesture the router already has. Events that are answered with true stop here; the
 * others go on to the window.
 */
#include "view/window_input.h"

#include "platform/core/input_router.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTouchEvent>
#include <QWheelEvent>
#include <QWindow>

#include <utility>

namespace orvane {

// Constructing the filter does not install it: events arrive once it is passed to
// installEventFilter. The router is held by reference, so it must outlive this object.
WindowInput::WindowInput(InputRouter& router, std::function<Vec2(QPointF)> toLayout)
    : _Router(router)
    , _ToLayout(std::move(toLayout))
{
}

std::optional<std::string> WindowInput::KeyName(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Space:
        return "space";
    case Qt::Key_Escape:
    case Qt::Key_Back: // a phone's back button arrives as escape, as the app expects it
        return "escape";
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return "return";
    case Qt::Key_Backspace:
        return "backspace";
    case Qt::Key_Tab:
        return "tab";
    case Qt::Key_Backtab: // Shift+Tab
        return "shift+tab";
    case Qt::Key_Left:
        return "left";
    case Qt::Key_Right:
        return "right";
    case Qt::Key_Up:
        return "up";
    case Qt::Key_Down:
        return "down";
    case Qt::Key_PageUp:
        return "pageup";
    case Qt::Key_PageDown:
        return "pagedown";
    case Qt::Key_Home:
        return "home";
    case Qt::Key_End:
        return "end";
    default:
        break;
    }
    // Qt gives a letter the same code with or without Shift, so both yield lower case: Key_D is 3
    // past Key_A, and 'a' + 3 is "d".
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return std::string(1, static_cast<char>('a' + (qtKey - Qt::Key_A)));
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return std::string(1, static_cast<char>('0' + (qtKey - Qt::Key_0)));
    return std::nullopt;
}

bool WindowInput::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Mouse events made up from touches were already handled as touches.
        if (_TouchActive || mouse->source() != Qt::MouseEventNotSynthesized)
            return true;
        // The button decides the call: a move with the left button held is a drag, one with no
        // button is a hover, and one with only the right button held reaches neither, though it is
        // still consumed below.
        auto point = _ToLayout(mouse->position());
        if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton)
            _Router.Press(point);
        else if (event->type() == QEvent::MouseMove && (mouse->buttons() & Qt::LeftButton))
            _Router.Move(point);
        else if (event->type() == QEvent::MouseMove && mouse->buttons() == Qt::NoButton) {
            _Router.Hover(point);
            // A hand over what a tap or drag would act on, as over a link.
            if (auto* window = qobject_cast<QWindow*>(watched); window && std::exchange(_HandShown, _Router.OverControl()) != _HandShown)
                window->setCursor(_HandShown ? Qt::PointingHandCursor : Qt::ArrowCursor);
        }
        else if (event->type() == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton)
            _Router.Release(point);
        return true;
    }
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel: {
        auto* touch = static_cast<QTouchEvent*>(event);
        if (event->type() == QEvent::TouchCancel) {
            _TouchActive = false;
            _Router.Cancel();
            return true;
        }
        if (touch->points().isEmpty())
            return true;
        // The first finger steers; the others only count.
        auto point = _ToLayout(touch->points().first().position());
        // Counts the fingers still down: with one point released and another stationary, held is
        // 1.
        int held = 0;
        for (const auto& p : touch->points())
            held += p.state() != QEventPoint::Released;
        if (event->type() == QEvent::TouchBegin) {
            _TouchActive = true;
            _Router.Press(point);
        } else if (event->type() == QEvent::TouchUpdate) {
            _Router.Move(point);
        } else {
            // Cleared at the end of the touch so that real mouse events get through again;
            // synthesized ones are still stopped by their source.
            _TouchActive = false;
            _Router.Release(point);
        }
        _Router.SetTouchCount(held);
        event->accept();
        return true;
    }
    // The router is told, but the event is passed on, so the window also learns that the pointer
    // left.
    case QEvent::Leave:
        _Router.Leave();
        return QObject::eventFilter(watched, event);
    case QEvent::Wheel: {
        auto* wheel = static_cast<QWheelEvent*>(event);
        // Qt counts in eighths of a degree, and a usual wheel notch is 120: a delta of 120 gives
        // 1.0, 60 gives 0.5 and -240 gives -2.0. One event can carry both axes, so both are
        // tested.
        if (wheel->angleDelta().y() != 0)
            _Router.Wheel(_ToLayout(wheel->position()), wheel->angleDelta().y() / 120.0f);
        if (wheel->angleDelta().x() != 0)
            _Router.WheelSideways(_ToLayout(wheel->position()), wheel->angleDelta().x() / 120.0f);
        return true;
    }
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        // Holding a key down gives the router one press; the repeats are left to the window.
        if (key->isAutoRepeat())
            return false;
        // Shift+Tab can arrive as Key_Backtab or as Key_Tab with the Shift modifier; both end up
        // as "shift+tab". The one-character test below also covers digits, so Ctrl+7 becomes
        // "ctrl+7", while Ctrl+Space stays "space".
        bool shiftTab = key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier);
        if (auto name = shiftTab ? KeyName(Qt::Key_Backtab) : KeyName(key->key())) {
            // Control with a letter is a command (Ctrl+Q), not the letter.
            if ((key->modifiers() & Qt::ControlModifier) && name->size() == 1)
                name = "ctrl+" + *name;
            _Router.PressKey(*name);
            return true;
        }
        return false;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}

}
