/*
 * Shows the film's title and description and opens its website in the browser. Init stores the
 * controller that Show and the website click both use, so neither may happen before it. The play
 * button is only held and handed out; no click handler is attached to it in this class.
 */
#include "screens/film_module.h"

#include "analytics/analytics_controller.h"
#include "app/app_state_controller.h"
#include "content/content_controller.h"
#include "content/content_model.h"
#include "platform/kinds/browser.h"
#include "platform/core/ui.h"
#include "screens/you_tube_film_overlay.h"

namespace orvane {

FilmModule::FilmModule(Services& services, Panel& canvas, ScrollView* scroller, YouTubeFilmOverlay& filmOverlay,
    Button& playButton, Button& websiteButton, TextLabel& title, TextLabel& description, Browser& browser, std::string websiteUrl)
    : BaseAboutModule(services, canvas, scroller)
    , _FilmOverlay(filmOverlay)
    , _PlayButton(playButton)
    , _WebsiteButton(websiteButton)
    , _Title(title)
    , _Description(description)
    , _Browser(browser)
    , _FilmWebsiteUrl(std::move(websiteUrl))
{
}

void FilmModule::Init(AppStateController& appStateController)
{
    BaseAboutModule::Init(appStateController);
    _FilmOverlay.Init();
    _FilmOverlay.OnHidden.Subscribe([this] { _OnOverlayHidden(); });
    // Bound once per Init; a second Init would make one website tap log and open twice.
    _WebsiteButton.OnClick.Subscribe([this] { _OnWebsiteClick(); });
}

void FilmModule::Show()
{
    const auto& film = _AppStateController->ContentController()->ContentModel().FilmContent();
    // A missing record gives default fields, so texts from an earlier Show are replaced rather
    // than left standing.
    FilmFields fields = film ? film->Fields : FilmFields {};
    _Title.SetText(fields.Title);
    _Description.SetText(fields.FilmDescription);
    BaseAboutModule::Show();
    _AppStateController->AnalyticsController()->LogScreen("Film Screen", ScreenClassName(ScreenClass::About));
}

void FilmModule::_OnWebsiteClick()
{
    // Logged before opening, so the request is reported whether or not a browser starts.
    _AppStateController->AnalyticsController()->LogEvent(AnalyticsController::CLICK_EVENT, AnalyticsProperty::WEBSITE_REQUEST, _FilmWebsiteUrl);
    _Browser.Open(_FilmWebsiteUrl, BrowserOptions { .ShowUrlAsTitle = true });
}

// The module stays as it was while the overlay was open.
void FilmModule::_OnOverlayHidden() { }

}
