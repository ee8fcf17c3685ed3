#pragma once

#include <memory>
#include <vector>

namespace orvane {

class AboutInfoModule;
class AboutNavBar;
class AboutNavButtonItem;
class AboutScreen;
class AboutState;
class BaseAboutModule;
class Browser;
class LoggingBrowser;
class BrowserFallback;
class CreditsModule;
class FilmModule;
class MediaPlayer;
class TextFieldClickHandler;
class YouTubeFilmOverlay;

// The About section's components, built by BuildAbout. Destroyed before the rest of the scene.
struct AboutParts {
    AboutParts();
    ~AboutParts();
    AboutParts(AboutParts&&) noexcept;

    // The platform's browser, and the one the components open pages with.
    std::unique_ptr<Browser> browser;
    // The same browser when the scene made its own (the logging one), which drivers turn off and on.
    LoggingBrowser* loggingBrowser = nullptr;
    std::unique_ptr<BrowserFallback> pages;
    std::unique_ptr<MediaPlayer> trailerPlayer;
    std::unique_ptr<AboutInfoModule> infoModule;
    std::unique_ptr<CreditsModule> creditsModule;
    std::unique_ptr<TextFieldClickHandler> creditsLinks;
    std::unique_ptr<BaseAboutModule> galleryModule;
    std::unique_ptr<YouTubeFilmOverlay> filmOverlay;
    std::unique_ptr<FilmModule> filmModule;
    std::vector<std::unique_ptr<AboutNavButtonItem>> navItems;
    std::unique_ptr<AboutNavBar> navBar;
    std::unique_ptr<AboutScreen> screen;
    std::unique_ptr<AboutState> state;
};

}
