#pragma once

#include "platform/core/window_placement.h"

#include <QObject>
#include <optional>
#include <string>

class QWindow;

namespace orvane {

// Keeps the window's place for the next start: its last normal portrait rectangle (the landscape
// shape of the video and full screen are the app's, not the user's) and whether it is maximised,
// saved to `file` when the app quits.
class WindowPlaceKeeper : public QObject {
public:
    // `kept`: the place the window was shown at, from the last start.
    WindowPlaceKeeper(QWindow& window, std::string file, std::optional<WindowPlacement> kept);
    ~WindowPlaceKeeper() override;

    const WindowPlacement& Placement() const { return _Placement; }

private:
    void _Note();
    void _Save();

    QWindow& _Window;
    std::string _File;
    WindowPlacement _Placement;
    bool _Noted = false;
};

}
