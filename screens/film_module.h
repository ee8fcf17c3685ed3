#pragma once

#include "screens/base_about_module.h"

#include <string>

namespace orvane {

class Browser;
class Button;
class TextLabel;
class YouTubeFilmOverlay;

// The film: its title and description, its website in the in-app browser, and the trailer overlay
// (the play button's click is bound to the overlay's Show by the scene).
class FilmModule final : public BaseAboutModule {
public:
    FilmModule(Services& services, Panel& canvas, ScrollView* scroller, YouTubeFilmOverlay& filmOverlay, Button& playButton,
        Button& websiteButton, TextLabel& title, TextLabel& description, Browser& browser, std::string websiteUrl);

    void Init(AppStateController& appStateController) override;
    void Show() override;

    const std::string& FilmWebsiteUrl() const { return _FilmWebsiteUrl; }
    Button& PlayButton() const { return _PlayButton; }

private:
    void _OnWebsiteClick();
    void _OnOverlayHidden();

    YouTubeFilmOverlay& _FilmOverlay;
    Button& _PlayButton;
    Button& _WebsiteButton;
    TextLabel& _Title;
    TextLabel& _Description;
    Browser& _Browser;
    std::string _FilmWebsiteUrl;
};

}
