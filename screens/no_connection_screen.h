#pragma once

namespace orvane {

class Button;
class Panel;
struct Services;

// Tells the user that the content service cannot be reached; its got-it button dismisses it.
class NoConnectionScreen {
public:
    NoConnectionScreen(Services& services, Button& gotItButton, Panel& canvas);

    void Init();
    void Show();
    void Hide();

    Panel& Canvas() const { return _Canvas; }
    Button& GotItButton() const { return _GotItButton; }

private:
    void _OnGotItClick();

    Services& _Services;
    Button& _GotItButton;
    Panel& _Canvas;
};

}
