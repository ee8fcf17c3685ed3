#include "driver/demo_content.h"
#include "driver/script_runner.h"
#include "platform/backends/local/logging_browser.h"
#include "platform/core/pager.h"
#include "platform/core/ui_tree.h"
#include "scene/scene.h"
#include "screens/gallery_list_item.h"
#include "screens/gallery_module.h"
#include "screens/imge_load_screen.h"
#include "tests/e2e/picture_checks.h"
#include "tests/support/scene_players.h"
#include "tests/view/qt_test_application.h"
#include "tools/content-service/content_service.h"
#include "view/scene_view.h"
#include "view/qt_view_impl.h"
#include "tests/support/demo_scene.h"
#include "tests/support/test_folder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <sstream>
#include <thread>

namespace orvane {
namespace {

namespace fs = std::filesystem;

// Where one run's screenshots are kept: $ORVANE_ARTIFACTS_DIR, else beside the test binary.
fs::path ArtifactsDir()
{
    if (const char* dir = std::getenv("ORVANE_ARTIFACTS_DIR"); dir && *dir)
        return dir;
    return ORVANE_E2E_ARTIFACTS_DIR;
}

// The whole app on the demo space, drawn by an offscreen view, driven by driver script lines.
class EndToEndView : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::QtApplication();
        auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        shots = ArtifactsDir() / info->name();
        fs::remove_all(shots);
        fs::create_directories(shots);
        std::cout << "screenshots: " << fs::absolute(shots).string() << "\n";

        auto made = MakeDemoScene(TestFolder(std::string("e2e-view-") + info->name()));
        dataFolder = std::move(made.folder);
        demo = std::move(made.service);
        scene = std::move(made.scene);
        QtViewOptions viewOptions;
        viewOptions.assetsDir = "assets";
        view = std::make_unique<OffscreenView>(*scene, 0, nullptr, viewOptions);
        scene->Start();
        runner = std::make_unique<ScriptRunner>(*scene, out);
    }

    void TearDown() override
    {
        runner.reset();
        view.reset();
        scene.reset();
    }

    void Run(const std::string& lines) { ASSERT_TRUE(runner->Run(*std::make_unique<std::istringstream>(lines))) << out.str(); }

    Element& Find(const std::string& path)
    {
        auto* element = scene->Ui().Find(path);
        if (!element)
            ADD_FAILURE() << "no element " << path;
        return element ? *element : scene->Ui().Root();
    }

    // Writes the screenshot into the run's artefacts and reads it back, as a reader of them sees it.
    QImage Shot(const std::string& name)
    {
        auto file = shots / (name + ".png");
        EXPECT_TRUE(view->Screenshot(file)) << name;
        QImage image(QString::fromStdString(file.string()));
        EXPECT_FALSE(image.isNull()) << file;
        current = name;
        return image;
    }

    void ExpectNotBlank(const QImage& image)
    {
        auto whole = Measure(image, image.rect());
        EXPECT_GT(whole.deviation, 12) << current << ": the picture is nearly uniform (" << Describe(whole) << ")";
    }

    // Something is drawn over most of the element: a filled button, a picture.
    void ExpectLit(const QImage& image, const std::string& path, double share = 0.5)
    {
        auto figures = Measure(image, PixelRect(view->View(), image, Find(path)));
        EXPECT_GE(figures.litShare, share) << current << ": " << path << " is not lit (" << Describe(figures) << ")";
    }

    // Text strokes stand out inside the element's rectangle, more than the stars of the sky do.
    void ExpectText(const QImage& image, const std::string& path, double share = 0.02)
    {
        auto figures = Measure(image, PixelRect(view->View(), image, Find(path)));
        EXPECT_GE(figures.inkShare, share) << current << ": no text in " << path << " (" << Describe(figures) << ")";
    }

    // A picture, not the night sky: brighter on the whole and with more detail than the stars give.
    void ExpectPicture(const QImage& image, const std::string& path)
    {
        auto figures = Measure(image, PixelRect(view->View(), image, Find(path)));
        EXPECT_TRUE(figures.mean >= 25 && figures.deviation >= 20) << current << ": " << path << " shows no picture (" << Describe(figures) << ")";
    }

    // The sky alone: an element that is hidden must not draw its text or surface there.
    void ExpectDark(const QImage& image, const std::string& path)
    {
        auto figures = Measure(image, PixelRect(view->View(), image, Find(path)));
        EXPECT_LT(figures.litShare, 0.2) << current << ": " << path << " still drawn (" << Describe(figures) << ")";
    }

    std::ostringstream out;
    // Made before the scene, gone after it.
    TestFolder dataFolder;
    std::shared_ptr<ContentService> demo;
    std::unique_ptr<Scene> scene;
    std::unique_ptr<OffscreenView> view;
    std::unique_ptr<ScriptRunner> runner;
    fs::path shots;
    std::string current;
};

TEST_F(EndToEndView, EveryScreenDrawsWhatItShows)
{
    Run("wait 3\n");
    auto home = Shot("01-home");
    ExpectNotBlank(home);
    ExpectLit(home, "HomeState/ConcertButton");
    ExpectText(home, "HomeState/ConcertButton");
    ExpectText(home, "HomeState/AboutButton");
    ExpectPicture(home, "HomeState/_Earth");

    Run("tap HomeState/ConcertButton\nwait 3\n");
    auto start = Shot("02-concert-start");
    ExpectNotBlank(start);
    ExpectText(start, "ConcertStartScreen/_Title");
    ExpectLit(start, "ConcertStartScreen/_PlayButton");
    ExpectText(start, "ConcertStartScreen/_Instructions");
    ExpectText(start, "ConcertStartScreen/_VolumeInstructions");
    ExpectPicture(start, "ConcertStartScreen/_Jupiter");
    ExpectDark(start, "HomeState/AboutButton");

    Run("tap ConcertExperienceState/PlayButton\nwait 3\n");
    auto video = Shot("03-video");
    EXPECT_GT(video.width(), video.height()) << "the video view turns the window to landscape";
    // On the black of the video the close button's cross is the only ink.
    ExpectText(video, "VideoCanvas/_CloseButton", 0.005);
    // The player's pictures reach the surface (the film opens on black, so they are counted). mpv
    // decodes on its own threads in real time: the first picture is waited for, within a bound.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (view->View().Statistics().videoFrames == 0 && std::chrono::steady_clock::now() < until) {
        Run("wait 0.1\n");
        view->RenderNow();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_GT(view->View().Statistics().videoFrames, 0u) << "no video picture reached the view";
    auto display = Measure(video, PixelRect(view->View(), video, Find("VideoCanvas/_VideoDisplay")));
    EXPECT_GE(display.pixels, video.width() * video.height() / 2) << "the video surface fills the screen";

    Run("tap ConcertExperienceState/CloseButton\nwait 3\ntap HomeState/AboutButton\nwait 3\n");
    auto info = Shot("04-about-info");
    ExpectNotBlank(info);
    for (auto* label : { "Title", "Overview", "AppTitle", "AppInfo" })
        ExpectText(info, std::string("AboutScreen/InfoModule/") + label);
    ExpectText(info, "AboutState/NavBar/Credits");

    Run("tap AboutState/NavBar/Credits\nwait 2\n");
    auto credits = Shot("05-about-credits");
    ExpectNotBlank(credits);
    for (auto* label : { "_Title", "_Overview", "_CreditsList" })
        ExpectText(credits, std::string("AboutScreen/CreditsModule/") + label);
    ExpectDark(credits, "AboutScreen/InfoModule/AppTitle");

    Run("tap AboutState/NavBar/Film\nwait 2\n");
    auto film = Shot("06-about-film");
    ExpectNotBlank(film);
    for (auto* label : { "_Title", "_Description", "_PlayButton", "_WebsiteButton" })
        ExpectText(film, std::string("AboutScreen/FilmModule/") + label);

    Run("tap AboutState/NavBar/Gallery\nwait 5\n");
    auto grid = Shot("07-gallery-grid");
    ExpectNotBlank(grid);
    auto& cells = scene->Inspect().Gallery().Cells();
    ASSERT_GE(cells.size(), 6u) << out.str();
    // Every cell of the first two rows shows an image: its pixels vary, unlike an empty box.
    for (std::size_t i = 0; i < 6; ++i) {
        auto path = "GalleryModule/_GalleryItemContainer/Cell[" + std::to_string(i) + "]/_ImageContainer";
        auto figures = Measure(grid, PixelRect(view->View(), grid, Find(path)));
        EXPECT_GT(figures.deviation, 12) << path << " shows no image (" << Describe(figures) << ")";
    }

    Run("tap GalleryModule/_GalleryItemContainer/Cell[0]/_Button\nwait 2\ndrag GalleryDetailOverlay/_ImageSwipe -600\nwait 2\n");
    auto detail = Shot("08-gallery-detail");
    ExpectNotBlank(detail);
    ASSERT_EQ(scene->PagerAreas().at(0).pager->CurrentPage(), 1) << out.str();
    auto image = Measure(detail, PixelRect(view->View(), detail, Find("GalleryDetailOverlay/_ImageSwipe/Page[1]/_Image")));
    // A dark star field, drawn from its picture at the window's width: its stars vary it less than a
    // grid cell's picture, but a blank page's deviation is near 0.
    EXPECT_GT(image.deviation, 8) << "the second page's image (" << Describe(image) << ")";
    ExpectText(detail, "GalleryDetailOverlay/_ImageSwipe/Page[1]/_Title", 0.01);
    ExpectText(detail, "GalleryDetailOverlay/_CloseButton", 0.01);

    Run("tap GalleryDetailOverlay/_InfoButton\nwait 2\n");
    auto sheet = Shot("09-gallery-info-sheet");
    ExpectNotBlank(sheet);
    ExpectText(sheet, "InfoOverlay/_Title");
    ExpectText(sheet, "InfoOverlay/_Content", 0.01);
    ExpectText(sheet, "InfoOverlay/_HideButton", 0.01);
}

// A finger on the credits link, where its text is drawn, reports the link and opens its address.
TEST_F(EndToEndView, TappingACreditsLinkWhereItIsDrawnReportsAndOpensIt)
{
    Run("wait 3\ntap HomeState/AboutButton\nwait 3\ntap AboutState/NavBar/Credits\nwait 2\n");
    auto picture = Shot("credits-link");
    auto& label = Find("AboutScreen/CreditsModule/_CreditsList");
    auto area = PixelRect(view->View(), picture, label);
    // The module's area ends above the navigation bar, whose current item has the link colour too.
    area.setBottom(std::min(area.bottom(), PixelRect(view->View(), picture, Find("AboutState/NavBar/Credits")).top() - 1));
    const QColor linkColour(0x4A, 0x90, 0xE2);
    std::optional<QPoint> linkPixel;
    std::optional<QPoint> plainPixel;
    for (int y = area.top(); y <= area.bottom() && !linkPixel; ++y)
        for (int x = area.left(); x <= area.right() && !linkPixel; ++x) {
            QColor colour = picture.pixelColor(x, y);
            bool isLink = std::abs(colour.red() - linkColour.red()) <= 12 && std::abs(colour.green() - linkColour.green()) <= 12
                && std::abs(colour.blue() - linkColour.blue()) <= 12;
            if (isLink)
                linkPixel = QPoint(x, y);
            else if (!plainPixel && colour.red() > 200 && colour.green() > 200 && colour.blue() > 200)
                plainPixel = QPoint(x, y);
        }
    ASSERT_TRUE(linkPixel) << "no pixel in the link colour inside the credits list";
    ASSERT_TRUE(plainPixel) << "no plain text above the first link";

    auto& impl = view->View().Internals();
    double scale = double(picture.width()) / impl.window->width();
    auto toLayout = [&](QPoint pixel) { return impl.ToLayout((QPointF(pixel) + QPointF(0.5, 0.5)) / scale); };
    auto& browser = static_cast<LoggingBrowser&>(scene->Inspect().PlatformBrowser());
    auto& service = *demo;

    auto plain = scene->Ui().TapAt(toLayout(*plainPixel));
    EXPECT_EQ(plain.target, &label) << plain.reason;
    EXPECT_TRUE(browser.Opened().empty()) << "a tap on plain text opens nothing";

    auto point = toLayout(*linkPixel);
    auto link = label.GetText()->FindLinkAt(point);
    ASSERT_TRUE(link) << "the drawn link is not where the label's layout has it";
    auto tap = scene->Ui().TapAt(point);
    ASSERT_TRUE(tap.Accepted()) << tap.reason;
    EXPECT_EQ(tap.target, &label);
    ASSERT_EQ(browser.Opened(), std::vector<std::string> { *link });
    EXPECT_TRUE(link->rfind("https://", 0) == 0 || link->rfind("http://", 0) == 0) << *link;

    // The report travels on the analytics client's thread: wait, bounded, for it to arrive.
    auto reported = [&] {
        for (auto& event : service.CollectedEvents())
            if (event.name == "click" && event.params.value("website_request", "") == *link)
                return true;
        return false;
    };
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!reported() && std::chrono::steady_clock::now() < until) {
        Run("wait 0.1\n");
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(reported()) << "no click report carrying " << *link;
}

// On the virtual clock the film shows the picture of its own time: seconds into the film the star
// field is on the screen, it moves on with the clock, and the end of the film, reached on that clock,
// takes the app home by itself.
TEST_F(EndToEndView, TheFilmShowsThePictureOfItsTimeAndEndsOnTheVirtualClock)
{
    Run("wait 3\ntap HomeState/ConcertButton\nwait 3\ntap ConcertExperienceState/PlayButton\nwait 3\n");
    auto early = Shot("film-at-3s");
    auto surface = PixelRect(view->View(), early, Find("VideoCanvas/_VideoDisplay"));
    auto atThree = Measure(early, surface);
    Run("wait 7\n");
    auto later = Shot("film-at-10s");
    auto atTen = Measure(later, surface);
    // The film's night sky: a faint glow (black has a mean of 0) and its stars.
    for (auto& figures : { atThree, atTen }) {
        EXPECT_GT(figures.mean, 5) << "the film, not black: " << Describe(figures);
        EXPECT_GT(figures.litShare, 0.001) << "the film's stars: " << Describe(figures);
    }
    EXPECT_NE(early, later) << "the picture moves on with the clock";

    Run("wait 21\ndump app\n");
    EXPECT_NE(out.str().find("\"currentState\":\"HomeState\""), std::string::npos) << "the film's end leads home";
}

// The trailer's surface shows the trailer's player: with the concert's player never opened, the
// film's night sky on the trailer overlay can only be the trailer's picture.
TEST_F(EndToEndView, TheTrailerShowsItsOwnPicture)
{
    Run("wait 3\ntap HomeState/AboutButton\nwait 2.5\ntap AboutState/NavBar/Film\nwait 1.5\n"
        "tap AboutScreen/FilmModule/_PlayButton\nwait 3\n");
    ASSERT_TRUE(PlayerDrawnAt(*scene, "VideoCanvas/_VideoDisplay").CurrentFrame()->IsEmpty()) << "the concert's player shows nothing";
    auto trailer = Shot("trailer-at-3s");
    // The 16:9 picture is fitted into the surface, centred: only that band is measured.
    auto surface = PixelRect(view->View(), trailer, Find("YouTubeFilmOverlay/_Player"));
    int band = surface.width() * 9 / 16;
    auto picture = QRect(surface.left(), surface.center().y() - band / 2, surface.width(), band).intersected(surface);
    auto figures = Measure(trailer, picture);
    EXPECT_GT(figures.mean, 5) << "the trailer, not black: " << Describe(figures);
    EXPECT_GT(figures.litShare, 0.001) << "the trailer's stars: " << Describe(figures);
}

// The gallery's download progress shows how far it has come and how far it has to go: the bar's
// track is drawn under its fill.
TEST_F(EndToEndView, TheDownloadProgressBarDrawsItsTrackUnderItsFill)
{
    Run("wait 3\ntap HomeState/AboutButton\nwait 3\n");
    auto& progress = scene->Inspect().GalleryProgress();
    progress.Show();
    progress.UpdateProgress(0.25f);
    Run("wait 1\n");
    auto image = Shot("progress-25");
    auto bar = PixelRect(view->View(), image, Find("ImgeLoadScreen/_ProgressFill"));
    ASSERT_GT(bar.width(), 40);
    auto y = bar.center().y();
    auto filled = image.pixelColor(bar.left() + bar.width() / 8, y);
    auto track = image.pixelColor(bar.left() + bar.width() * 5 / 8, y);
    auto around = image.pixelColor(bar.left() + bar.width() * 5 / 8, bar.top() - bar.height());
    auto distance = [](QColor a, QColor b) { return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()); };
    EXPECT_GT(distance(filled, track), 60) << "the fill stands out from the track";
    EXPECT_GT(distance(track, around), 30) << "the track stands out from the screen around it";
    EXPECT_EQ(Find("ImgeLoadScreen/_ProgressText").GetText()->Text(), "25%");
}

// Where no browser can be started, a tapped link shows the toast over the credits for a while.
TEST_F(EndToEndView, WithoutABrowserATappedLinkShowsTheToast)
{
    Run("browser off\nwait 3\ntap HomeState/AboutButton\nwait 3\ntap AboutState/NavBar/Credits\nwait 2\n"
        "tap-link AboutScreen/CreditsModule/_CreditsList https://www.studioparallax.io\nwait 0.5\n");
    auto shown = Shot("toast");
    ExpectText(shown, "Toast/_Message");
    ExpectLit(shown, "Toast/_Canvas", 0.05);
    Run("wait 5\n");
    EXPECT_FALSE(Find("Toast/_Canvas").ActiveSelf()) << "the toast goes by itself";
}

}
}
