#include "driver/demo_content.h"
#include "driver/script_runner.h"
#include "platform/kinds/clipboard.h"
#include "platform/core/log.h"
#include "platform/backends/local/logging_browser.h"
#include "platform/core/ui.h"
#include "platform/core/ui_tree.h"
#include "scene/scene.h"
#include "screens/browser_fallback.h"
#include "tests/support/scene_players.h"
#include "tests/support/demo_scene.h"
#include "tests/support/script_run.h"
#include "tests/support/test_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace orvane {
namespace {

namespace fs = std::filesystem;

// The About section of the built scene on the demo space, driven by a script.
class AboutScriptTest : public ::testing::Test {
protected:
    AboutScriptTest()
    {
        auto made = MakeDemoScene(TestFolder("about-script"));
        // The folder is taken over together with the scene, so that it lasts as long as the
        // fixture.
        folder = std::move(made.folder);
        scene = std::move(made.scene);
        scene->Start();
    }
    std::string Run(const std::string& script) { return RunScript(*scene, script); }
    // The cast is unchecked: it holds only while the demo scene is built with a LoggingBrowser.
    const LoggingBrowser& Browser() { return static_cast<const LoggingBrowser&>(scene->Inspect().PlatformBrowser()); }

    // The log is declared first, so it already captures while the constructor builds the scene and
    // is destroyed after it. The scene, declared last, goes before its folder.
    CaptureLog log;
    TestFolder folder;
    std::unique_ptr<Scene> scene;
};

TEST_F(AboutScriptTest, NavigatesTheModulesAndOpensACreditsLinkByItsIdentifier)
{
    auto out = Run("wait 2\ntap HomeState/AboutButton\nwait 2.5\ndump app\n");
    EXPECT_NE(out.find("\"currentModule\":\"About\""), std::string::npos) << out;

    // The unknown address is on the fourth line of this script, which is the number the error must
    // carry. The script goes on after that error, so the fifth line still opens the real link.
    out = Run("tap AboutState/NavBar/Credits\nwait 1.2\ndump app\n"
              "tap-link AboutScreen/CreditsModule/_CreditsList https://nowhere.example/\n"
              "tap-link AboutScreen/CreditsModule/_CreditsList https://www.studioparallax.io\n");
    EXPECT_NE(out.find("\"currentModule\":\"Credits\""), std::string::npos) << out;
    EXPECT_NE(out.find("script:4: tap-link: no link https://nowhere.example/"), std::string::npos) << out;
    EXPECT_EQ(Browser().Opened(), (std::vector<std::string> { "https://www.studioparallax.io" }));
    // The refused tap-link logs no click, so one is counted for two attempts.
    EXPECT_EQ(log.Count("link click"), 1u);

    // Film and Gallery are tapped with no wait between them, and the later tap must win.
    out = Run("tap AboutState/NavBar/Film\ntap AboutState/NavBar/Gallery\nwait 1.2\ndump app\n");
    EXPECT_NE(out.find("\"currentModule\":\"Gallery\""), std::string::npos) << out;

    out = Run("tap AppStateController/BackButton\nwait 1.5\ndump app\n");
    EXPECT_NE(out.find("\"currentState\":\"HomeState\""), std::string::npos) << out;
    EXPECT_NE(out.find("\"currentModule\":null"), std::string::npos) << out;
}

TEST_F(AboutScriptTest, TheFilmModuleUsesTheConfiguredWebsiteAndTrailer)
{
    auto& settings = scene->AppSettings();
    auto website = settings.Get(Settings::FILM_WEBSITE_URL);
    auto trailer = settings.Get(Settings::FILM_TRAILER_URL);
    // The website is a site's root; with nothing configured the demo keeps to this machine and
    // plays the bundled video as the trailer.
    EXPECT_TRUE(website.starts_with("https://") && website.ends_with("/") && website.find('/', 8) == website.size() - 1) << website;
    EXPECT_EQ(trailer, "file:///star_field_fly_v03.mp4");
    EXPECT_EQ(scene->Inspect().TrailerUrl(), trailer);

    Run("wait 2\ntap HomeState/AboutButton\nwait 2.5\ntap AboutState/NavBar/Film\nwait 1.2\ntap AboutScreen/FilmModule/_WebsiteButton\n");
    EXPECT_EQ(Browser().Opened(), (std::vector<std::string> { website }));
}

// Where no browser can be started, a tapped link and the website button still answer: the
// address goes on the clipboard and a toast says so for a few seconds.
TEST_F(AboutScriptTest, WithoutABrowserALinkShowsAToastAndCopiesTheAddress)
{
    auto clipboard = [this] { return static_cast<const LoggingClipboard&>(scene->Inspect().PlatformClipboard()).Text(); };
    // Looks the canvas up at each call, so it gives the state at that moment.
    auto toastShown = [this] { return scene->Ui().Find("Toast/_Canvas")->ActiveSelf(); };
    auto out = Run("browser off\nwait 2\ntap HomeState/AboutButton\nwait 2.5\ntap AboutState/NavBar/Credits\nwait 1.2\n"
                   "tap-link AboutScreen/CreditsModule/_CreditsList https://www.studioparallax.io\nwait 0.5\n");
    EXPECT_TRUE(Browser().Opened().empty());
    EXPECT_EQ(clipboard(), "https://www.studioparallax.io");
    EXPECT_TRUE(toastShown()) << out;
    EXPECT_EQ(scene->Ui().Find("Toast/_Message")->GetText()->Text(), BrowserFallback::NO_BROWSER_MESSAGE);
    EXPECT_EQ(log.Count("Browser: no browser could be started; the address is on the clipboard: https://www.studioparallax.io"), 1u);
    // The earlier script already waited 0.5 after the tap, so the toast is checked at 4.5 seconds
    // here and at 5.5 after the next wait. Its time on screen must end between the two.
    Run("wait 4\n");
    EXPECT_TRUE(toastShown()) << "the toast stays long enough to read";
    Run("wait 1\n");
    EXPECT_FALSE(toastShown()) << "the toast goes by itself";

    auto website = scene->AppSettings().Get(Settings::FILM_WEBSITE_URL);
    Run("tap AboutState/NavBar/Film\nwait 1.2\ntap AboutScreen/FilmModule/_WebsiteButton\nwait 0.5\n");
    EXPECT_EQ(clipboard(), website);
    EXPECT_TRUE(toastShown());

    // Waiting 5 more seconds lets the previous toast go first; otherwise the last check could not
    // tell it from a new one. The list of opened addresses holds just this tap, as those made with
    // the browser off were not recorded.
    Run("wait 5\nbrowser on\ntap AboutScreen/FilmModule/_WebsiteButton\n");
    EXPECT_EQ(Browser().Opened(), (std::vector<std::string> { website }));
    EXPECT_FALSE(toastShown());
}

}
}

namespace orvane {
namespace {

// The back button stays reachable over the trailer: leaving About closes the trailer, so it never
// plays on behind Home and About opens again without it.
TEST_F(AboutScriptTest, LeavingAboutWithTheTrailerOpenStopsIt)
{
    // The player is fetched before the overlay is opened, and the same reference is used to see it
    // start and stop.
    auto& trailer = PlayerDrawnAt(*scene, "YouTubeFilmOverlay/_Player");
    Run("wait 2\ntap HomeState/AboutButton\nwait 2.5\ntap AboutState/NavBar/Film\nwait 1.2\n"
        "tap AboutScreen/FilmModule/_PlayButton\nwait 2\n");
    ASSERT_TRUE(trailer.IsPlaying());
    auto out = Run("tap AppStateController/BackButton\nwait 3\ndump app\n");
    EXPECT_NE(out.find("\"currentState\":\"HomeState\""), std::string::npos) << out;
    EXPECT_FALSE(trailer.IsPlaying());
    // Opening About again must not bring the overlay back, which a stopped player alone would not
    // prove.
    Run("tap HomeState/AboutButton\nwait 2.5\n");
    EXPECT_FALSE(scene->Ui().Find("YouTubeFilmOverlay/_Canvas")->ActiveSelf());
}

}
}
