#pragma once

#include "platform/core/event.h"

#include <string>

namespace orvane {

class Button;
class Element;
class MediaPlayer;
class Panel;
struct Services;

// A full-screen overlay that streams the film's trailer from its watch page, with a close button.
// Every showing prepares the trailer anew; closing stops the player and clears its picture.
class YouTubeFilmOverlay {
public:
    YouTubeFilmOverlay(Services& services, Element& element, Panel& canvas, Button& closeButton, MediaPlayer& player,
        std::string trailerUrl);
    YouTubeFilmOverlay(const YouTubeFilmOverlay&) = delete;
    YouTubeFilmOverlay& operator=(const YouTubeFilmOverlay&) = delete;

    Event<> OnHidden;

    void Init();
    void Show();
    void Hide();
    // A player error leaves the overlay open without a picture; the close button still closes it.
    void OnMediaPlayerError();

    const std::string& TrailerUrl() const { return _TrailerUrl; }
    // Shown, or still fading out.
    bool IsOpen() const;

private:
    void _OnVideoReady(int width, int height);
    void _OnHidden();

    Services& _Services;
    Element& _Element;
    Button& _CloseButton;
    Panel& _Canvas;
    MediaPlayer& _Player;
    std::string _TrailerUrl;
};

}
