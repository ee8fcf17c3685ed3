#pragma once

// Full screen as media players have it: the video (the landscape screen) takes the whole screen and
// leaving it gives the window back; F11 toggles full screen at any time, a double click while the
// video shows; Escape leaves a full screen the user chose (in the video Escape goes on to the app,
// which closes the video, and with it the full screen).

#include <QObject>
#include <QPoint>
#include <QSize>

class QWindow;

namespace orvane {

class FullScreen : public QObject {
public:
    explicit FullScreen(QWindow& window);

    // The screen's shape changed: landscape is the video, full screen; portrait the window of
    // `normalSize`. Before the window shows, only its size and state are set.
    void FollowShape(bool landscape, QSize normalSize);
    bool IsFullScreen() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _Set(bool fullScreen);
    QWindow& _Window;
    bool _Landscape = false;
    QSize _NormalSize;
    // Where the window stood before it went full screen.
    QPoint _NormalPlace;
};

}
