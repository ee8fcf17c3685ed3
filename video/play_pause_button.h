#pragma once

namespace orvane {

class Button;
class Element;

// The icon switch of the transport bar's play/pause button: exactly one of the two icons shows.
class PlayPauseButton {
public:
    PlayPauseButton(Button& button, Element& pauseIcon, Element& playIcon);

    // The button component that carries the click.
    Button& GetButton() const { return _Button; }
    // The pause icon while playing, the play icon otherwise.
    void TogglePlayPause(bool playing);

private:
    Button& _Button;
    Element& _PauseIcon;
    Element& _PlayIcon;
};

}
