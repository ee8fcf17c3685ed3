/*
 * Drives the About section through its navigation bar, its buttons and a loop advanced by hand,
 * and checks what is visible, what is reported and what the browser and the media player are asked
 * to do. One fixture wires modules, screen, bar and state; tests that need the section enter it
 * from the Home test state, advance time in fixed steps and read alphas and active flags in
 * between. Reports, log lines and player calls pile up in shared recorders, so tests empty these
 * before the action they examine. The last test stands outside the fixture and covers the bench
 * component alone.
 */
#include "app/about_nav_bar.h"
#include "app/about_nav_button_item.h"
#include "app/about_state.h"
#include "content/file_utility.h"
#include "platform/backends/local/logging_browser.h"
#include "platform/core/input_router.h"
#include "platform/core/rich_text.h"
#include "screens/about_info_module.h"
#include "screens/about_screen.h"
#include "screens/credits_module.h"
#include "screens/film_module.h"
#include "screens/text_field_click_handler.h"
#include "screens/you_tube_film_overlay.h"
#include "screens/you_tube_test.h"
#include "tests/support/app_fixture.h"
#include "tests/support/fake_media_player.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace orvane {
namespace {

const std::string LINK = "https://credits.example/crew";

// The About section wired as the scene wires it, on test content, entered from the Home test state.
class AboutTest : public ::testing::Test, protected AppFixture {
protected:
    // The members below are already built when this body runs, so it can give them frames and
    // content and hand the finished state to the controller.
    AboutTest()
    {
        // The fixture's data folder is empty: the start-up's cache fallback must not bring in
        // another run's content.
        analyticsService.status = DependencyStatus::Available;
        screen.Rect().SetFrame({ 0, 0, 1080, 1920 });
        creditsList.Rect().SetFrame({ 0, 400, 1080, 600 });
        creditsList.GetText()->SetRichText(true);
        // The view's layout, reduced: the link's text occupies the label's top 100 units.
        creditsList.GetText()->SetLinkLocator([this](Vec2 point) -> std::optional<std::string> {
            auto rect = creditsList.Rect().WorldRect();
            auto text = RichText::Parse(creditsList.GetText()->Text());
            if (text.Links().empty() || !rect.Contains(point) || point.y >= rect.y + 100)
                return std::nullopt;
            // Returning the first link is enough for the fixture's content, which has just one;
            // the test with several links sets its own locator.
            return text.Links().front().Id;
        });
        websiteButton.Owner().Rect().SetFrame({ 100, 1200, 400, 120 });
        closeButton.Owner().Rect().SetFrame({ 900, 40, 140, 140 });
        // The vector holds pointers to members of this same fixture, in the bar's order, for the
        // helper and the loops that go through all items.
        for (auto* item : { &aboutItem, &filmItem, &galleryItem, &creditsItem })
            items.push_back(item);
        // The tags in the title are there for the first test, which checks that they reach the
        // label unconverted.
        model.SetAboutContent(AboutModel { {}, { "about", "About <b>Orvane</b>", "overview", "app title", "app info" } });
        // The link is written in Markdown form; the link test expects the label to hold it as a
        // rich-text link with the same address.
        model.SetCreditsContent(CreditsModel { {}, { "credits", "Credits", "The people", "Crew by [Studio](" + LINK + ")" } });
        model.SetFilmContent(FilmModel { {}, { "film", "Orvane, the film", "A concert among the stars", "ignored", {} } });
        controller.AboutState = &aboutState;
    }

    // Raising OnContentLoaded takes the place of a finished load, as the data folder is empty. The
    // change to About then needs FinishExit, which completes the exit of the Home test state. No
    // time is advanced here, so the screen's fade-in is still ahead, and clearing the recorders
    // last leaves out whatever start-up and Home wrote.
    void EnterAbout()
    {
        Start();
        contentController.OnContentLoaded.Raise();
        controller.TransitionToState(&aboutState);
        home.FinishExit();
        analyticsService.reports.clear();
        log.Clear();
    }
    // Enters About and lets the screen and the information module finish fading in.
    void EnterAboutAndSettle()
    {
        EnterAbout();
        // The first test places the end of the screen's fade between 0.45 and 0.55 s; the rest of
        // the 1.2 s is for the module's own fade.
        loop.Advance(1.2);
        analyticsService.reports.clear();
        log.Clear();
    }
    // Finds the item by its handle, so the order in the vector does not matter. A handle without
    // an item throws, which fails the test there instead of tapping a wrong item.
    AboutNavButtonItem& ItemFor(ModuleHandle handle)
    {
        for (auto* item : items)
            if (item->Handle == handle)
                return *item;
        throw std::logic_error("no item");
    }
    // Hands over the reports since the last call and leaves the recorder empty, so that no report
    // is compared twice.
    std::vector<std::string> TakeReports() { return std::exchange(analyticsService.reports, {}); }

    Element& Make(const std::string& path, Element* parent) { return ui.Create(path, parent); }
    TextLabel& Label(const std::string& path, Element& parent) { return Make(path, &parent).AddText(); }
    Element& Module(const std::string& name) { return Make("AboutScreen/" + name, &screen); }
    ScrollView& Scroll(Element& module) { return Make(module.Path() + "/Scroll", &module).AddScroll(); }
    // Returns a temporary that is built directly in the fixture's member, with no copy or move in
    // between, so the pointers kept to the items point at the objects that are tested.
    AboutNavButtonItem MakeItem(const std::string& name, ModuleHandle handle)
    {
        auto& element = Make("AboutState/NavBar/" + name, &screen);
        return AboutNavButtonItem(tweener, Make(element.Path() + "/LowerBar", &element).AddImage(), Label(element.Path() + "/Label", element), handle);
    }

    // From here on the order of the members matters, since they are initialised from top to bottom
    // and later ones are given earlier ones: browser and player first, elements before their
    // modules, modules before the screen, screen and bar before the state. The services, the UI
    // tree and the tweener come from the base fixture and so are ready before all of them.
    LoggingBrowser browser;
    FakeMediaPlayer player;
    Element& screen = Make("AboutScreen/_Canvas", nullptr);

    Element& info = Module("InfoModule");
    ScrollView& infoScroll = Scroll(info);
    AboutInfoModule infoModule { services, info.AddPanel(), &infoScroll, Label("Info/Title", info), Label("Info/Overview", info),
        Label("Info/AppTitle", info), Label("Info/AppInfo", info) };

    Element& credits = Module("CreditsModule");
    ScrollView& creditsScroll = Scroll(credits);
    // The text is added inside the initialiser because the credits module and the link handler
    // below dereference GetText while they are being built.
    Element& creditsList = [this]() -> Element& { auto& e = Make("Credits/_CreditsList", &credits); e.AddText(); return e; }();
    CreditsModule creditsModule { services, credits.AddPanel(), &creditsScroll, Label("Credits/_Title", credits), Label("Credits/_Overview", credits),
        *creditsList.GetText() };
    TextFieldClickHandler linkHandler { ui, *creditsList.GetText(), browser, analytics };

    // A module without a scroll view.
    Element& gallery = Module("GalleryModule");
    BaseAboutModule galleryModule { services, gallery.AddPanel() };

    Element& film = Module("FilmModule");
    Button& playButton = Make("Film/_PlayButton", &film).AddButton();
    Button& websiteButton = Make("Film/_WebsiteButton", &film).AddButton();
    Element& overlay = Make("YouTubeFilmOverlay", &screen);
    Button& closeButton = Make("YouTubeFilmOverlay/_CloseButton", &overlay).AddButton();
    YouTubeFilmOverlay filmOverlay { services, overlay, overlay.AddPanel(), closeButton, player, "https://video.example/watch?v=abcdefghijk" };
    // The null takes the place of the scroll view that the information and credits modules pass,
    // so Film runs without one, as the gallery does.
    FilmModule filmModule { services, film.AddPanel(), nullptr, filmOverlay, playButton, websiteButton, Label("Film/_Title", film),
        Label("Film/_Description", film), browser, "https://film.example/" };

    AboutNavButtonItem aboutItem = MakeItem("About", ModuleHandle::About);
    AboutNavButtonItem filmItem = MakeItem("Film", ModuleHandle::Film);
    AboutNavButtonItem galleryItem = MakeItem("Gallery", ModuleHandle::Gallery);
    AboutNavButtonItem creditsItem = MakeItem("Credits", ModuleHandle::Credits);
    std::vector<AboutNavButtonItem*> items;
    AboutNavBar navBar { { &aboutItem, &filmItem, &galleryItem, &creditsItem } };
    AboutScreen aboutScreen { services, screen, infoModule, creditsModule, galleryModule, filmModule };
    AboutState aboutState { aboutScreen, navBar };
};

// Makes two visits and leaves the first with Credits open, to prove that a visit does not resume
// the module shown last. Each visit reports a click for About although no item was tapped.
TEST_F(AboutTest, EveryVisitStartsWithTheInformationModuleReportedAsAbout)
{
    EnterAbout();
    // The screen fades in first; no module shows before it is shown.
    loop.Advance(0.45);
    EXPECT_EQ(aboutScreen.CurrentModule(), nullptr);
    EXPECT_TRUE(TakeReports().empty());
    // Now 0.55 s after entering: the screen's fade has ended and the first module has become
    // current, which it was not at 0.45 s.
    loop.Advance(0.1);
    EXPECT_EQ(TakeReports(), (std::vector<std::string> { "click screen_request=About", "screen About Screen | About" }));
    EXPECT_EQ(aboutScreen.CurrentHandle(), ModuleHandle::About);
    // Info texts are set unconverted: tags the label understands stay tags.
    EXPECT_EQ(infoModule.Title.Text(), "About <b>Orvane</b>");
    EXPECT_EQ(infoModule.AppInfo.Text(), "app info");

    navBar.OnNavButtonClick(creditsItem);
    loop.Advance(1.1);
    ASSERT_EQ(aboutScreen.CurrentHandle(), ModuleHandle::Credits);
    controller.TransitionToState(&home);
    // Long enough for the screen to fade out and Home to be entered, as the last recorded call
    // confirms.
    loop.Advance(0.6);
    EXPECT_EQ(calls.back(), "HomeState.EnterState");
    // Drops the reports of Credits and of the way back, so that the final comparison sees the
    // second visit alone.
    TakeReports();

    controller.TransitionToState(&aboutState);
    home.FinishExit();
    loop.Advance(0.6);
    EXPECT_EQ(aboutScreen.CurrentHandle(), ModuleHandle::About);
    EXPECT_TRUE(info.ActiveSelf());
    EXPECT_FALSE(credits.ActiveSelf());
    EXPECT_EQ(TakeReports(), (std::vector<std::string> { "click screen_request=About", "screen About Screen | About" }));
}

// The fade-out takes 0.4 s: at 0.2 s half the alpha is left and the new module is still inactive,
// at 0.4 s the two have changed places. The click is reported at the tap, the screen only once the
// new module is shown.
TEST_F(AboutTest, AModuleChangeFadesTheOldOutBeforeTheNewFadesIn)
{
    EnterAboutAndSettle();
    navBar.OnNavButtonClick(filmItem);
    EXPECT_TRUE(log.Contains("nav item click: Film"));
    EXPECT_EQ(TakeReports(), (std::vector<std::string> { "click screen_request=Film" }));
    loop.Advance(0.2);
    EXPECT_NEAR(info.GetPanel()->Alpha(), 0.5f, 1e-3);
    EXPECT_FALSE(film.ActiveSelf());
    loop.Advance(0.2);
    EXPECT_FALSE(info.ActiveSelf());
    EXPECT_TRUE(film.ActiveSelf());
    EXPECT_EQ(TakeReports(), (std::vector<std::string> { "screen Film Screen | About" }));
    loop.Advance(0.6);
    EXPECT_FLOAT_EQ(film.GetPanel()->Alpha(), 1);
    EXPECT_EQ(filmModule.PlayButton().Owner().Path(), "Film/_PlayButton");
}

// The current module is not exempt from a change: it goes through the same 0.4 s fade-out, comes
// back, and has its click and its screen reported as another module would.
TEST_F(AboutTest, TappingTheShownModulesItemFadesItOutAndInAndReportsAgain)
{
    EnterAboutAndSettle();
    navBar.OnNavButtonClick(aboutItem);
    loop.Advance(0.2);
    EXPECT_NEAR(info.GetPanel()->Alpha(), 0.5f, 1e-3);
    loop.Advance(0.2);
    EXPECT_EQ(TakeReports(), (std::vector<std::string> { "click screen_request=About", "screen About Screen | About" }));
    loop.Advance(0.6);
    EXPECT_TRUE(info.ActiveSelf());
    EXPECT_FLOAT_EQ(info.GetPanel()->Alpha(), 1);
}

// The second tap falls 0.2 s into the 0.4 s fade-out of About, when the first request is still
// waiting. The cases share one fixture and run one after another, so each has to begin with About
// settled and end with nothing pending.
TEST_F(AboutTest, ADoubleRequestWithinTheFadeOutEndsOnTheLastRequest)
{
    struct Case {
        const char* name;
        ModuleHandle first;
        ModuleHandle second;
        ModuleHandle shown;
    };
    for (auto c : { Case { "film then credits", ModuleHandle::Film, ModuleHandle::Credits, ModuleHandle::Credits },
             Case { "about twice", ModuleHandle::About, ModuleHandle::About, ModuleHandle::About },
             Case { "film then about", ModuleHandle::Film, ModuleHandle::About, ModuleHandle::About } }) {
        SCOPED_TRACE(c.name);
        // The first case enters the section; the later ones find a module shown and return to
        // About by its item, with time for a whole fade-out and fade-in.
        if (!aboutScreen.CurrentModule())
            EnterAboutAndSettle();
        else {
            navBar.OnNavButtonClick(aboutItem);
            loop.Advance(1.2);
        }
        ASSERT_EQ(aboutScreen.CurrentHandle(), ModuleHandle::About);
        TakeReports();
        navBar.OnNavButtonClick(ItemFor(c.first));
        loop.Advance(0.2);
        navBar.OnNavButtonClick(ItemFor(c.second));
        // Past where a second fade-out of the old module would have ended, and beyond.
        loop.Advance(0.3);
        // Brings the time since the second tap to 1.3 s, so a late fade started by either request
        // would have ended and shown its effect by now.
        loop.Advance(1.0);
        EXPECT_EQ(aboutScreen.CurrentHandle(), c.shown);
        EXPECT_EQ(aboutScreen.PendingModule(), nullptr);
        auto* shown = aboutScreen.CurrentModule();
        EXPECT_TRUE(shown->Canvas().Owner().ActiveSelf());
        EXPECT_FLOAT_EQ(shown->Canvas().Alpha(), 1);
        // Looks at all the other modules, since an interrupted change could leave the first
        // requested one active beside the one that is shown.
        for (auto* module : std::initializer_list<BaseAboutModule*> { &infoModule, &filmModule, &creditsModule, &galleryModule }) {
            if (module != shown) {
                EXPECT_FALSE(module->Canvas().Owner().ActiveSelf());
            }
        }
        // Only the module that ends up shown reports its screen.
        auto reports = TakeReports();
        EXPECT_EQ(std::count_if(reports.begin(), reports.end(), [](auto& r) { return r.starts_with("screen "); }), 1);
    }
}

TEST_F(AboutTest, AModuleLeftScrolledDownIsAtTheTopNextTime)
{
    EnterAboutAndSettle();
    infoScroll.SetVerticalNormalizedPosition(0.2f);
    navBar.OnNavButtonClick(galleryItem);
    loop.Advance(1.1);
    // The gallery module has no scroll view and is shown and cleared all the same.
    EXPECT_TRUE(gallery.ActiveSelf());
    // The position is back at 1, the top, while the module is hidden, so the reset does not wait
    // for the next showing.
    EXPECT_FLOAT_EQ(infoScroll.VerticalNormalizedPosition(), 1);
    navBar.OnNavButtonClick(aboutItem);
    loop.Advance(1.1);
    // Hiding also leaves the gallery's alpha at 0, so that its next showing can start from
    // transparent.
    EXPECT_FALSE(gallery.ActiveSelf());
    EXPECT_FLOAT_EQ(gallery.GetPanel()->Alpha(), 0);
}

// Leaving happens in two steps that the times tell apart: at 0.35 s the items have lost their
// colour while the screen is still partly visible, and at 0.55 s the screen and its module are
// inactive and Home has been entered.
TEST_F(AboutTest, LeavingTurnsEveryItemInactiveBeforeTheScreenHasFaded)
{
    EnterAboutAndSettle();
    // One item has to be seen active first, or the loop below would pass even if leaving reset
    // nothing.
    EXPECT_EQ(aboutItem.LowerBar.Tint(), AboutNavButtonItem::ACTIVE_COLOR);
    EXPECT_EQ(aboutItem.Label.TextColor(), AboutNavButtonItem::ACTIVE_COLOR);
    EXPECT_EQ(filmItem.Label.TextColor(), AboutNavButtonItem::INACTIVE_COLOR);
    controller.TransitionToState(&home);
    loop.Advance(0.35);
    EXPECT_GT(screen.GetPanel()->Alpha(), 0);
    EXPECT_TRUE(screen.ActiveSelf());
    for (auto* item : items) {
        EXPECT_EQ(item->LowerBar.Tint(), AboutNavButtonItem::INACTIVE_COLOR);
        EXPECT_EQ(item->Label.TextColor(), AboutNavButtonItem::INACTIVE_COLOR);
    }
    loop.Advance(0.2);
    EXPECT_FALSE(screen.ActiveSelf());
    EXPECT_FALSE(info.ActiveSelf());
    EXPECT_EQ(aboutScreen.CurrentModule(), nullptr);
    EXPECT_EQ(calls.back(), "HomeState.EnterState");
}

// The tap comes 0.3 s into the exit. A module change needs 0.4 s for its fade-out and would end at
// 0.7 s, but the test before this one has the screen inactive by 0.55 s. The late request must
// therefore not activate Film or make it current.
TEST_F(AboutTest, LeavingDuringAModuleChangeShowsNothingOnTheHiddenScreen)
{
    EnterAboutAndSettle();
    controller.TransitionToState(&home);
    loop.Advance(0.3);
    // The screen stays interactive while it fades: a request still gets through.
    navBar.OnNavButtonClick(filmItem);
    loop.Advance(1.0);
    EXPECT_FALSE(screen.ActiveSelf());
    EXPECT_FALSE(film.ActiveSelf());
    EXPECT_FALSE(info.ActiveSelf());
    EXPECT_EQ(aboutScreen.CurrentModule(), nullptr);
}

TEST_F(AboutTest, ACreditsLinkIsBlueBoldAndATapOnItReportsAndOpensIt)
{
    EnterAboutAndSettle();
    navBar.OnNavButtonClick(creditsItem);
    loop.Advance(1.1);
    // The log holds the list's source text with the link still in Markdown form, while the label,
    // read next, holds the converted text.
    EXPECT_TRUE(log.Contains("Crew by [Studio](" + LINK + ")"));
    auto text = RichText::Parse(creditsList.GetText()->Text());
    ASSERT_EQ(text.Links().size(), 1u);
    EXPECT_EQ(text.Links()[0].Id, LINK);
    bool sawLinkRun = false;
    for (auto& run : text.Runs()) {
        // A negative Link marks a run outside any link, here the plain words before the studio's
        // name.
        if (run.Link < 0)
            continue;
        // Without this flag a label that has no link run would skip the checks in the loop and
        // still pass.
        sawLinkRun = true;
        EXPECT_EQ(run.Text, "Studio");
        EXPECT_TRUE(run.Bold);
        EXPECT_EQ(run.Color, (RichTextColor { 0x4A, 0x90, 0xE2, 255 }));
    }
    EXPECT_TRUE(sawLinkRun);
    TakeReports();
    log.Clear();

    // The list's frame starts at y 400 and is 600 high: y 450 falls in the 100-unit link strip,
    // while y 900 further down is below the strip but still on the label. Both taps go through the
    // UI tree, so they also prove that the label's element accepts taps.
    ASSERT_TRUE(ui.TapAt({ 200, 450 }).Accepted());
    EXPECT_EQ(TakeReports(), (std::vector<std::string> { "click website_request=" + LINK }));
    EXPECT_EQ(browser.Opened(), (std::vector<std::string> { LINK }));
    EXPECT_EQ(log.Count("link click"), 1u);

    // Outside the link: the log line and nothing more.
    ASSERT_TRUE(ui.TapAt({ 200, 900 }).Accepted());
    EXPECT_TRUE(TakeReports().empty());
    EXPECT_EQ(browser.Opened().size(), 1u);
    EXPECT_EQ(log.Count("link click"), 2u);
}

// The keyboard reaches the credits' links as a finger does: each where the label's layout draws
// it, in reading order among the controls around it, and Enter opens the one with the ring.
TEST_F(AboutTest, TabReachesTheCreditsLinksInReadingOrderAndEnterOpensOne)
{
    const std::string second = "https://credits.example/sound";
    const std::string below = "https://credits.example/below";
    // Replaces the fixture's content before Credits is opened, because the label is filled when
    // the module is shown.
    model.SetCreditsContent(CreditsModel { {}, { "credits", "Credits", "The people",
        "Crew by [Studio](" + LINK + ")\n\n[Sound](" + second + ")\n\n[Far below](" + below + ")" } });
    // The view's layout, reduced: "Studio" at the end of the first line, "Sound" at the start of
    // the next, the last link past the screen's bottom (scrolled out of view).
    auto areas = [&] {
        return std::vector<LinkArea> { { LINK, { 600, 410, 200, 50 } }, { second, { 20, 480, 180, 50 } }, { below, { 20, 2100, 200, 50 } } };
    };
    auto& label = *creditsList.GetText();
    // Both locators read the same areas, so a link that takes the keyboard focus is also found by
    // a pointer at that place.
    label.SetLinkAreaLocator([&](Rect) { return areas(); });
    label.SetLinkLocator([&](Vec2 point) -> std::optional<std::string> {
        for (auto& link : areas())
            if (link.Area.Contains(point))
                return link.Id;
        return std::nullopt;
    });
    ui.SetScreenSize({ 1080, 1920 });
    // Controls around the text: one above it, one on the second link's line to its right, one below.
    for (auto [path, frame] : { std::pair { "Above", Rect { 20, 100, 200, 100 } }, { "Beside", Rect { 700, 480, 300, 50 } },
             { "Below", Rect { 20, 1500, 200, 100 } } }) {
        // These controls are created after the whole About section and without a parent, so an
        // order by creation would not put Above ahead of the links; their frames have to. Beside
        // shares y 480 with the second link and must follow it because x 700 lies to the right of
        // x 20.
        auto& control = ui.Create(path);
        control.Rect().SetFrame(frame);
        control.AddButton();
    }
    InputRouter router(ui, &device, &loop);
    EnterAboutAndSettle();
    navBar.OnNavButtonClick(creditsItem);
    loop.Advance(1.1);
    TakeReports();

    // Names the current stop. A focused link goes before the focused element, so that stops inside
    // the label can be told apart by address; a control is named by its path.
    auto stop = [&] {
        if (router.FocusedLink())
            return router.FocusedLink()->Id;
        return router.Focused() ? router.Focused()->Path() : std::string("none");
    };
    // The loop below presses Tab before each look and ends when the first stop comes round again.
    // The limit of 12 ends it even if focus never returns there; the five expected stops stay well
    // under it.
    std::vector<std::string> order;
    // One round of Tab, back to where it began.
    for (router.PressKey("tab"); order.size() < 12 && (order.empty() || stop() != order.front()); router.PressKey("tab"))
        order.push_back(stop());
    // The link past the screen's bottom is no stop.
    EXPECT_EQ(order, (std::vector<std::string> { "Above", LINK, second, "Beside", "Below" }));

    // The round ended on its first stop, Above, so two more presses get here: the first link, then
    // the second.
    while (stop() != second)
        router.PressKey("tab");
    // Has to hold before the next line reads the area through it.
    ASSERT_TRUE(label.FocusedLink());
    EXPECT_EQ(label.FocusedLink()->Area, (Rect { 20, 480, 180, 50 })) << "the view draws the ring here";
    router.PressKey("return");
    EXPECT_EQ(browser.Opened(), (std::vector<std::string> { second }));
    EXPECT_EQ(TakeReports(), (std::vector<std::string> { "click website_request=" + second }));

    router.PressKey("shift+tab");
    EXPECT_EQ(stop(), LINK);
    // The label may well have a focused link here, namely the first one; what matters is that it
    // has let go of the second.
    EXPECT_FALSE(label.FocusedLink() && label.FocusedLink()->Id == second) << "one ring at a time";
    router.PressKey("space");
    // Space opens a link just as Enter does. The browser's record is not cleared in between, so it
    // lists both addresses in the order of opening.
    EXPECT_EQ(browser.Opened(), (std::vector<std::string> { second, LINK }));
}

// The model changes while Credits is on screen and the labels are read after leaving and coming
// back, so the new texts have to arrive with the second showing.
TEST_F(AboutTest, ShowingCreditsAgainRefillsAndReportsAgain)
{
    EnterAboutAndSettle();
    navBar.OnNavButtonClick(creditsItem);
    loop.Advance(1.1);
    model.SetCreditsContent(CreditsModel { {}, { "credits", "New title", "New overview", "Plain list" } });
    navBar.OnNavButtonClick(aboutItem);
    loop.Advance(1.1);
    TakeReports();
    navBar.OnNavButtonClick(creditsItem);
    loop.Advance(1.1);
    EXPECT_EQ(TakeReports(), (std::vector<std::string> { "click screen_request=Credits", "screen Credits Screen | About" }));
    EXPECT_EQ(ui.Find("Credits/_Title")->GetText()->Text(), "New title");
    EXPECT_EQ(ui.Find("Credits/_Overview")->GetText()->Text(), "New overview");
    // The new list is plain text, so a link found here would be left over from the first filling.
    EXPECT_TRUE(RichText::Parse(creditsList.GetText()->Text()).Links().empty());
}

// Works on the browser alone, without entering the section. It refuses a script, a local file, a
// web scheme with no host, a scheme other than the web's and an address broken by a line feed,
// with one warning for each, five in all. The upper-case scheme is accepted and recorded as it was
// written.
TEST_F(AboutTest, ContentLinksOtherThanWebAddressesAreNotOpened)
{
    for (std::string url : { "javascript:alert(1)", "file:///etc/passwd", "https://", "ftp://x.example/", "https://a.example/\nx" })
        EXPECT_EQ(browser.Open(url, {}), BrowserResult::NotWebAddress) << url;
    EXPECT_EQ(browser.Open("HTTPS://a.example/page", {}), BrowserResult::Opened);
    EXPECT_EQ(browser.Opened(), (std::vector<std::string> { "HTTPS://a.example/page" }));
    EXPECT_EQ(log.Texts(LogLevel::Warning).size(), 5u);
}

TEST_F(AboutTest, TheWebsiteButtonReportsOnceThenOpensTheSite)
{
    EnterAboutAndSettle();
    navBar.OnNavButtonClick(filmItem);
    loop.Advance(1.1);
    // Taking the reports here also empties the recorder, so the website click is the one report
    // left to compare below.
    EXPECT_EQ(TakeReports(), (std::vector<std::string> { "click screen_request=Film", "screen Film Screen | About" }));
    EXPECT_EQ(ui.Find("Film/_Title")->GetText()->Text(), "Orvane, the film");
    websiteButton.OnClick.Raise();
    EXPECT_EQ(TakeReports(), (std::vector<std::string> { "click website_request=https://film.example/" }));
    EXPECT_EQ(browser.Opened(), (std::vector<std::string> { "https://film.example/" }));
    EXPECT_TRUE(log.Contains("Browser: open https://film.example/ (title: address)"));
}

// Runs the same round twice with the same expectations, to show that closing leaves nothing that
// changes the next showing. Within a round the order is fixed: set the path and prepare, play when
// the player is ready, stop when the overlay has faded out.
TEST_F(AboutTest, TheTrailerOverlayPreparesPlaysAndClosesClean)
{
    EnterAboutAndSettle();
    EXPECT_FALSE(overlay.ActiveSelf());
    // The scene binds the play button to the overlay's Show.
    playButton.OnClick.Subscribe([this] { filmOverlay.Show(); });
    for (int showing = 0; showing < 2; ++showing) {
        SCOPED_TRACE(showing);
        player.calls.clear();
        log.Clear();
        playButton.OnClick.Raise();
        EXPECT_TRUE(overlay.ActiveSelf());
        EXPECT_TRUE(overlay.GetPanel()->BlocksInput());
        EXPECT_TRUE(overlay.GetPanel()->Interactive());
        EXPECT_EQ(player.calls, (std::vector<std::string> { "SetPath https://video.example/watch?v=abcdefghijk", "Prepare" }));
        loop.Advance(0.5);
        EXPECT_FLOAT_EQ(overlay.GetPanel()->Alpha(), 1);
        // The overlay is fully shown and the trailer still waits, since playing depends on the
        // player's prepared event and not on the fade.
        EXPECT_FALSE(player.playing);
        // Gives the player a picture, without which the empty frame expected at the end would
        // prove nothing.
        player.frame = std::make_shared<const VideoFrame>(16, 9, 7);
        player.RaisePrepared(1280, 720);
        EXPECT_TRUE(player.playing);
        EXPECT_EQ(log.Count("Video ready"), 1u);
        closeButton.OnClick.Raise();
        loop.Advance(0.25);
        EXPECT_TRUE(overlay.ActiveSelf());
        // The trailer keeps running during the fade-out; Stop comes only once the overlay is gone.
        EXPECT_TRUE(player.playing);
        loop.Advance(0.3);
        EXPECT_FALSE(overlay.ActiveSelf());
        EXPECT_FALSE(overlay.GetPanel()->BlocksInput());
        EXPECT_EQ(player.calls, (std::vector<std::string> { "SetPath https://video.example/watch?v=abcdefghijk", "Prepare", "Play", "Stop" }));
        EXPECT_TRUE(player.CurrentFrame()->IsEmpty());
    }
    // The film module stays as it was.
    EXPECT_TRUE(info.ActiveSelf());
}

// Closes first at 0.2 s, while the overlay is still fading in. A fade-in left running would raise
// the alpha again, hence the check for 0 after a further 0.5 s. The second half closes after a
// player error instead, and each close must raise OnHidden once.
TEST_F(AboutTest, TheOverlayClosesDuringItsFadeInAndAfterAPlayerError)
{
    EnterAboutAndSettle();
    int hidden = 0;
    filmOverlay.OnHidden.Subscribe([&] { ++hidden; });
    filmOverlay.Show();
    loop.Advance(0.2);
    closeButton.OnClick.Raise();
    loop.Advance(0.5);
    EXPECT_FALSE(overlay.ActiveSelf());
    EXPECT_FLOAT_EQ(overlay.GetPanel()->Alpha(), 0);
    EXPECT_EQ(player.calls.back(), "Stop");
    EXPECT_EQ(hidden, 1);

    filmOverlay.Show();
    loop.Advance(0.5);
    player.RaiseError();
    EXPECT_TRUE(overlay.ActiveSelf());
    EXPECT_FLOAT_EQ(overlay.GetPanel()->Alpha(), 1);
    // Tapping through the UI tree, not raising the event, shows that the button is still in reach
    // after the error.
    ASSERT_TRUE(ui.Tap(closeButton.Owner()).Accepted());
    loop.Advance(0.5);
    EXPECT_FALSE(overlay.ActiveSelf());
    EXPECT_EQ(hidden, 2);
}

}
}

namespace orvane {
namespace {

// Calls Start twice, as two activations would. The second call must neither hide the element,
// which has been made active by hand, nor add another Play to the player's calls.
TEST(YouTubeTestComponent, OnlyTheFirstActivationHidesItAndStartsThePlayer)
{
    UiTree ui;
    auto& element = ui.Create("YouTubeTest");
    FakeMediaPlayer player;
    YouTubeTest component(element, player);
    component.Start();
    EXPECT_FALSE(element.ActiveSelf());
    element.SetActive(true);
    component.Start();
    EXPECT_TRUE(element.ActiveSelf());
    EXPECT_EQ(player.calls, (std::vector<std::string> { "Play" }));
}

}
}
