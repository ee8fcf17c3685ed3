#pragma once

namespace orvane {

class Panel;
class RectTransform;
struct Services;

// Covers the app while the content loads at start-up, with a spinner that turns without end.
class LoadScreen {
public:
    LoadScreen(Services& services, Panel& canvas, RectTransform& rotator);

    void Init();
    void Show();
    void Hide();

    Panel& Canvas() const { return _Canvas; }
    RectTransform& Rotator() const { return _Rotator; }

private:
    Services& _Services;
    Panel& _Canvas;
    RectTransform& _Rotator;
};

}
