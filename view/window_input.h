#pragma once

#include "platform/core/geometry.h"

#include <QObject>
#include <QPointF>

#include <functional>
#include <optional>
#include <string>

class QKeyEvent;

namespace orvane {

class InputRouter;

// Reads the window's pointer (presses, moves, hover), touch, wheel and key events and hands them,
// in layout units, to the input router. The window's own items never see pointer input: the core decides where it goes.
class WindowInput : public QObject {
public:
    WindowInput(InputRouter& router, std::function<Vec2(QPointF)> toLayout);

    // The device's name for a key ("space", "escape"); none for keys the app does not name.
    static std::optional<std::string> KeyName(int qtKey);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    InputRouter& _Router;
    std::function<Vec2(QPointF)> _ToLayout;
    bool _TouchActive = false;
    bool _HandShown = false;
};

}
