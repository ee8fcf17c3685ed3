/*
 * Builds the About section: elements with fixed frames go into the scene's tree, and the
 * components that work on them go into parts.about. BuildAbout makes what others refer to first:
 * the browser and trailer player, then the modules with the navigation bar and the trailer
 * overlay, and last the screen and the state. The click handlers look up the navigation bar and
 * the overlay in `parts` when they run, so the Parts object must keep its address for as long as
 * the buttons can be clicked. AboutCurrentModuleJson tells which module is current.
 */
#include "scene/scene_builders.h"

#include "app/about_nav_bar.h"
#include "app/about_nav_button_item.h"
#include "app/about_state.h"
#include "platform/backends/local/logging_browser.h"
#include "platform/backends/mpv/create_media_player.h"
#include "platform/core/settings.h"
#include "screens/about_info_module.h"
#include "screens/about_screen.h"
#include "screens/browser_fallback.h"
#include "screens/credits_module.h"
#include "screens/film_module.h"
#include "screens/gallery_module.h"
#include "screens/text_field_click_handler.h"
#include "screens/you_tube_film_overlay.h"

namespace orvane {

namespace {

constexpr float NAV_HEIGHT = 200;
// 1920 - 200 = 1720. The navigation bar takes this same value as its top, so a module ends exactly
// where the bar begins.
constexpr float MODULE_HEIGHT = 1920 - NAV_HEIGHT;

// What the two module builders hand back: plain references, nothing owned. From MakeModule
// `content` is the inner element that holds the texts; from MakeGridModule it is the scrolling
// area itself.
struct ModuleFrame {
    Element& canvas;
    ScrollView& scroller;
    Element& content;
};

// The round back button of the chrome layer stands over the top left corner (down to 168):
// the scrolling area of a module starts below it, so scrolled text never passes under it.
constexpr float SCROLL_TOP = 180;
// 1720 - 180 - 10 = 1530: the area runs from 180 to 1710 and stays 10 units clear of the
// navigation bar.
constexpr float SCROLL_HEIGHT = MODULE_HEIGHT - SCROLL_TOP - 10;
constexpr float CONTENT_TOP = 20;

// A module: a full-screen panel above the navigation bar whose texts scroll. The core does not
// measure text, so `contentHeight` is chosen to hold the longest text the module shows.
ModuleFrame MakeModule(Scene::Parts& parts, const std::string& name, Element& screen, float contentHeight)
{
    auto& canvas = MakeFramed(parts, "AboutScreen/" + name, &screen, { 0, 0, 1080, MODULE_HEIGHT }, "module");
    auto& scrollElement = MakeFramed(parts, "AboutScreen/" + name + "/_Scroller", &canvas, { 0, SCROLL_TOP, 1080, SCROLL_HEIGHT }, "scroll");
    auto& scroller = scrollElement.AddScroll();
    // The content is never shorter than the scrolling area. The info module's 1720 reaches 190
    // units past the 1530 in view; a height of 1000 would be raised to 1530.
    auto& content = MakeFramed(parts, "AboutScreen/" + name + "/_Scroller/Content", &scrollElement,
        { 0, 0, 1080, std::max(contentHeight, SCROLL_HEIGHT) });
    scroller.SetContent(&content);
    return { canvas, scroller, content };
}

// The gallery's module: its grid is the scroll content itself, so the scroll range follows the
// number of rows.
ModuleFrame MakeGridModule(Scene::Parts& parts, const std::string& name, Element& screen)
{
    auto& canvas = MakeFramed(parts, "AboutScreen/" + name, &screen, { 0, 0, 1080, MODULE_HEIGHT }, "module");
    auto& scrollElement = MakeFramed(parts, "AboutScreen/" + name + "/_Scroller", &canvas, { 0, SCROLL_TOP, 1080, SCROLL_HEIGHT }, "scroll");
    // The scroll has no content yet: BuildGallery makes the grid container inside this element and
    // sets it on the scroller.
    return { canvas, scrollElement.AddScroll(), scrollElement };
}

TextLabel& Text(Scene::Parts& parts, const std::string& path, Element& parent, Rect frame, const std::string& style)
{
    auto& label = *MakeLabel(parts, path, &parent, frame, "", style).GetText();
    label.SetRichText(true);
    return label;
}

}

// Services, clipboard, toast, analyticsController and appStateController must be set in `parts`
// before the call, as must what BuildGallery uses, because they are dereferenced here.
void BuildAbout(Scene::Parts& parts)
{
    auto& about = parts.about;
    auto& screen = MakeElement(parts, "AboutScreen/_Canvas", parts.layers.states, "screen");
    parts.ui.Alias("AboutState/AboutScreen", screen);
    if (parts.options.makeBrowser) {
        about.browser = parts.options.makeBrowser(parts.queue);
    } else {
        // The address is taken before the move, which leaves `logging` empty. With a browser from
        // makeBrowser, loggingBrowser stays null.
        auto logging = std::make_unique<LoggingBrowser>();
        about.loggingBrowser = logging.get();
        about.browser = std::move(logging);
    }
    about.pages = std::make_unique<BrowserFallback>(*about.browser, *parts.clipboard, *parts.toast, parts.messages);
    MediaPlayerOptions playerOptions;
    playerOptions.assetsFolder = parts.options.assetsDir;
    playerOptions.trustedCertificates = parts.trustedCertificates;
    // With VideoClock::FrameLoop the trailer gets the frame loop as its clock; otherwise the
    // options keep their default.
    if (parts.options.videoClock == VideoClock::FrameLoop)
        playerOptions.clock = &parts.loop;
    about.trailerPlayer = CreateMediaPlayer(parts.queue, playerOptions);

    // The last text ends at 930 + 700 = 1630, which leaves 90 of the 1720 units free below it. A
    // taller text frame needs a larger content height too.
    auto info = MakeModule(parts, "InfoModule", screen, 1720);
    const std::string infoPath = "AboutScreen/InfoModule/";
    about.infoModule = std::make_unique<AboutInfoModule>(*parts.services, info.canvas.AddPanel(), &info.scroller,
        Text(parts, infoPath + "Title", info.content, { 90, CONTENT_TOP, 900, 120 }, "heading"),
        Text(parts, infoPath + "Overview", info.content, { 90, 160, 900, 640 }, "body"),
        Text(parts, infoPath + "AppTitle", info.content, { 90, 820, 900, 90 }, "subheading"),
        Text(parts, infoPath + "AppInfo", info.content, { 90, 930, 900, 700 }, "body"));

    auto credits = MakeModule(parts, "CreditsModule", screen, 2820);
    const std::string creditsPath = "AboutScreen/CreditsModule/";
    // Made ahead of the module because two components share this label: the module shows it and
    // the click handler below works on it.
    auto& creditsList = Text(parts, creditsPath + "_CreditsList", credits.content, { 90, 420, 900, 2300 }, "body");
    about.creditsModule = std::make_unique<CreditsModule>(*parts.services, credits.canvas.AddPanel(), &credits.scroller,
        Text(parts, creditsPath + "_Title", credits.content, { 90, CONTENT_TOP, 900, 120 }, "heading"),
        Text(parts, creditsPath + "_Overview", credits.content, { 90, 160, 900, 240 }, "body"), creditsList);
    about.creditsLinks = std::make_unique<TextFieldClickHandler>(parts.ui, creditsList, *about.pages, *parts.analyticsController);

    auto gallery = MakeGridModule(parts, "GalleryModule", screen);
    about.galleryModule = BuildGallery(parts, screen, gallery.canvas.AddPanel(), gallery.scroller, gallery.content);

    // From the top: the trailer button, the title, the website button, then the description.
    auto film = MakeModule(parts, "FilmModule", screen, 1820);
    const std::string filmPath = "AboutScreen/FilmModule/";
    // The frames run 20 to 360 for this button, 410 to 520 for the title, 550 to 680 for the
    // website button and 740 to 1740 for the description, within a content height of 1820.
    auto& play = MakeButton(parts, filmPath + "_PlayButton", &film.content, { 240, CONTENT_TOP, 600, 340 }, "Play trailer", "Play trailer", "play-button");
    auto& website = MakeButton(parts, filmPath + "_WebsiteButton", &film.content, { 165, 550, 750, 130 }, "Visit the website", "Visit the website", "secondary-button");

    auto& nav = MakeFramed(parts, "AboutState/NavBar", &screen, { 0, MODULE_HEIGHT, 1080, NAV_HEIGHT }, "nav-bar");
    std::vector<AboutNavButtonItem*> items;
    float x = 0;
    // Four buttons of 270 fill the width of 1080, at x = 0, 270, 540 and 810, in the order of this
    // list. A fifth would start at 1080, past the edge, unless the widths change.
    for (auto handle : { ModuleHandle::About, ModuleHandle::Film, ModuleHandle::Gallery, ModuleHandle::Credits }) {
        auto name = ModuleHandleName(handle);
        auto& button = MakeButton(parts, "AboutState/NavBar/" + name, &nav, { x, 0, 270, NAV_HEIGHT }, "", name, "nav-item");
        auto& label = *MakeLabel(parts, "AboutState/NavBar/" + name + "/Label", &button.Owner(), { 0, 50, 270, 90 }, name, "nav-item").GetText();
        auto& bar = MakeFramed(parts, "AboutState/NavBar/" + name + "/LowerBar", &button.Owner(), { 55, 150, 160, 8 }, "nav-bar-line").AddImage();
        // The vector may move its unique_ptrs as it grows, but the items stay where they are, so
        // the plain pointers in `items` and in the click handlers remain valid.
        about.navItems.push_back(std::make_unique<AboutNavButtonItem>(parts.tweener, bar, label, handle));
        auto* item = about.navItems.back().get();
        bar.SetTint(AboutNavButtonItem::INACTIVE_COLOR);
        label.SetTextColor(AboutNavButtonItem::INACTIVE_COLOR);
        items.push_back(item);
        x += 270;
    }
    about.navBar = std::make_unique<AboutNavBar>(items);
    // The path must be put together just as in the loop above, since the result of Find is
    // dereferenced.
    for (auto* item : items)
        parts.ui.Find("AboutState/NavBar/" + ModuleHandleName(item->Handle))->GetButton()->OnClick.Subscribe([&parts, item] {
            parts.about.navBar->OnNavButtonClick(*item);
        });

    // The trailer overlay draws above the modules and the navigation bar.
    auto& overlay = MakeElement(parts, "YouTubeFilmOverlay/_Canvas", &screen, "video-canvas");
    MakeElement(parts, "YouTubeFilmOverlay/_Player", &overlay, "video-display");
    auto& close = MakeButton(parts, "YouTubeFilmOverlay/_CloseButton", &overlay, { 920, 48, 120, 120 }, "\u2715", "Close", "close-button");
    parts.input.AddCloseButton(close.Owner());
    // The overlay comes after the player it refers to and before the film module that refers to
    // it. AboutParts declares the three in that order, so they are destroyed the other way round.
    about.filmOverlay = std::make_unique<YouTubeFilmOverlay>(*parts.services, overlay, overlay.AddPanel(), close, *about.trailerPlayer,
        parts.settings.Get(Settings::FILM_TRAILER_URL));
    about.filmModule = std::make_unique<FilmModule>(*parts.services, film.canvas.AddPanel(), &film.scroller, *about.filmOverlay, play, website,
        Text(parts, filmPath + "_Title", film.content, { 90, 410, 900, 110 }, "heading"),
        Text(parts, filmPath + "_Description", film.content, { 90, 740, 900, 1000 }, "body"), *about.pages,
        parts.settings.Get(Settings::FILM_WEBSITE_URL));
    play.OnClick.Subscribe([&parts] { parts.about.filmOverlay->Show(); });

    about.screen = std::make_unique<AboutScreen>(*parts.services, screen, *about.infoModule, *about.creditsModule, *about.galleryModule, *about.filmModule);
    // The gallery module was built before the screen existed, so its pointer back to the screen
    // can only be filled in now.
    ConnectGallery(parts, *about.screen);
    // Leaving About with the trailer open closes it, so that it never plays on behind Home.
    about.screen->OnHidden.Subscribe([&parts] {
        if (parts.about.filmOverlay->IsOpen())
            parts.about.filmOverlay->Hide();
    });
    about.state = std::make_unique<AboutState>(*about.screen, *about.navBar);
    parts.appStateController->AboutState = about.state.get();
}

// Gives the JSON literal null while the screen is not built or no module is current, otherwise the
// name in quotes. The name goes in unescaped, so it must hold no quotes or backslashes.
std::string AboutCurrentModuleJson(const Scene::Parts& parts)
{
    if (!parts.about.screen)
        return "null";
    auto handle = parts.about.screen->CurrentHandle();
    return handle ? "\"" + ModuleHandleName(*handle) + "\"" : "null";
}

}

namespace orvane {

// Defined here because the header only forward declares the components, and a unique_ptr needs the
// complete type to delete its object.
AboutParts::AboutParts() = default;
// Members go in reverse: the state and screen before the modules they point at.
AboutParts::~AboutParts() = default;
// The components keep their addresses in a move, so their references to each other hold.
// loggingBrowser is merely copied: the moved-from object still has the pointer but no longer owns
// the browser.
AboutParts::AboutParts(AboutParts&&) noexcept = default;

}
