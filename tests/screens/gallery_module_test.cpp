/*
 * Follows the gallery module from its first opening to the detail overlay: Show probes the
 * connection, a good answer starts the picture download behind a progress screen, and the
 * download's end builds the grid and fades the module in. Http answers come from a lambda and
 * downloads are held by a HeldBatchLoader, so a test picks the moment a download ends. The module
 * is first tested by itself, then as part of an About screen, where the user may have moved on
 * before the pictures arrive. The last test checks the rounding of the progress text without a
 * fixture.
 */
#include "screens/gallery_module.h"

#include "content/file_utility.h"
#include "platform/backends/local/logging_browser.h"
#include "screens/about_info_module.h"
#include "screens/about_screen.h"
#include "screens/credits_module.h"
#include "screens/film_module.h"
#include "screens/you_tube_film_overlay.h"
#include "tests/support/fake_media_player.h"
#include "platform/kinds/image_loader.h"
#include "screens/gallery_list_item.h"
#include "screens/imge_load_screen.h"
#include "tests/screens/gallery_fixture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

namespace orvane {
namespace {

HttpResponse Answer(bool connected)
{
    HttpResponse response;
    response.failure = connected ? HttpFailure::None : HttpFailure::NoAnswer;
    response.status = connected ? 200 : 0;
    if (!connected)
        response.error = "Couldn't connect to server";
    return response;
}

// The gallery module in a 900-unit container with its progress screen and the detail overlay,
// on the app fixture's controller, with three items whose first texture is 1600 x 900.
class GalleryModuleTest : public ::testing::Test, protected AppFixture {
protected:
    // The module is made here but initialised in SetUp, so that a derived fixture can put it into
    // an About screen first. Reports and log lines made while setting up are cleared at the end,
    // which lets tests compare the whole list.
    GalleryModuleTest()
    {
        analyticsService.status = DependencyStatus::Available;
        auto& canvas = ui.Create("AboutScreen/GalleryModule");
        canvas.Rect().SetFrame({ 0, 0, 1080, 1720 });
        container = &ui.Create("GalleryModule/_GalleryItemContainer", &canvas);
        container->Rect().SetFrame({ 90, 0, 900, 0 });
        auto& grid = container->AddGrid();
        auto& progress = ui.Create("ImgeLoadScreen/_Canvas");
        auto& fill = ui.Create("ImgeLoadScreen/_ProgressFill", &progress).AddFill();
        auto& text = ui.Create("ImgeLoadScreen/_ProgressText", &progress).AddText();
        loadScreen = std::make_unique<ImgeLoadScreen>(services, progress.AddPanel(), fill, text);
        module = std::make_unique<GalleryModule>(services, canvas.AddPanel(), nullptr, *container, CellTemplate(), grid,
            *overlay.overlay, *loadScreen, *overlay.textures);
        galleryImages.SetLoader(&loader);

        Start();
        contentController.OnContentLoaded.Raise();
        items = MakeItems(3);
        model.SetGalleryItems(items);
        model.SetAssetData({ { "asset-0", "", "//images.test/0.png", 1 }, { "asset-1", "", "//images.test/1.png", 1 },
            { "asset-2", "", "//images.test/2.png", 1 } });
        textures = { SizedTexture(1600, 900), SizedTexture(8, 8), SizedTexture(4, 8) };
        back->Owner().SetActive(true);
        // The lambda reads online when a request arrives, so a test can go offline and come back
        // between two openings.
        http.answer = [this](const HttpRequest&) { return Answer(online); };
        analyticsService.reports.clear();
        log.Clear();
    }

    void SetUp() override { module->Init(controller); }

    static UiTree::Template CellTemplate()
    {
        return [](UiTree& tree, Element& parent, const std::string& path) -> Element& {
            auto& cell = tree.Create(path, &parent);
            tree.Create(path + "/_Button", &cell).AddButton();
            auto& image = tree.Create(path + "/_ImageContainer", &cell);
            image.AddImage();
            image.AddFitter();
            return cell;
        };
    }
    // Shows the module and lets the connectivity probe answer.
    void Open()
    {
        module->Show();
        queue.Drain();
        loop.Advance(FrameLoop::FRAME_SECONDS);
    }
    Element& ModuleElement() { return module->Canvas().Owner(); }
    Panel& Progress() { return loadScreen->Canvas(); }
    std::vector<std::string> TakeReports() { return std::exchange(analyticsService.reports, {}); }

    bool online = true;
    Element* container = nullptr;
    HeldBatchLoader loader;
    DetailOverlayParts overlay { services, analytics, galleryImages };
    std::unique_ptr<ImgeLoadScreen> loadScreen;
    // Declared after the load screen and the overlay, to which it was given references; members
    // are destroyed in reverse order, so the module goes before them.
    std::unique_ptr<GalleryModule> module;
    std::vector<GalleryItemData> items;
    std::vector<std::shared_ptr<const Texture>> textures;
};

// Three cells of 299 take 897 of the 900 units, so the third still fits in the row; it starts at 2
// * 299 = 598, which the download test checks.
TEST_F(GalleryModuleTest, CellsAreSizedForThreeAcrossTheContainer)
{
    EXPECT_EQ(container->GetGrid()->CellSize(), (Vec2 { 299, 299 }));
    EXPECT_FALSE(Progress().Owner().ActiveSelf());
    EXPECT_EQ(Progress().Alpha(), 0);
}

TEST_F(GalleryModuleTest, OfflineFirstOpeningShowsTheNoConnectionScreenAndNotTheModule)
{
    online = false;
    Open();
    EXPECT_EQ(TakeReports(), std::vector<std::string> { "screen Gallery Screen | About" });
    EXPECT_TRUE(noConnection->Canvas().Owner().ActiveSelf());
    EXPECT_FALSE(ModuleElement().ActiveSelf());
    EXPECT_FALSE(Progress().Owner().ActiveSelf());
    // The module must drop its subscription once the answer is in; one left behind would be called
    // as well at the second opening's check.
    EXPECT_EQ(connection.OnConnectionCheck.SubscriberCount(), 0u);
    EXPECT_TRUE(loader.batches.empty());

    // The next showing checks again.
    online = true;
    Open();
    EXPECT_EQ(loader.batches.size(), 1u);
}

TEST_F(GalleryModuleTest, OnlineFirstOpeningFollowsTheDownloadAndBuildsTheGrid)
{
    Open();
    EXPECT_EQ(TakeReports(), std::vector<std::string> { "screen Gallery Screen | About" });
    ASSERT_EQ(loader.batches.size(), 1u);
    EXPECT_EQ(loader.batches[0].urls, (std::vector<std::string> { "https://images.test/0.png", "https://images.test/1.png", "https://images.test/2.png" }));
    EXPECT_EQ(loader.batches[0].settings.maxInFlight, 3);
    EXPECT_TRUE(Progress().Owner().ActiveSelf());
    EXPECT_FALSE(ModuleElement().ActiveSelf());
    loop.Advance(0.4);
    EXPECT_FLOAT_EQ(Progress().Alpha(), 1);

    auto& batch = loader.batches[0];
    // Images finish in the order 2, 0, 1 here. The bar follows the fraction, not the index, and
    // the final list is in item order again, so cell 1 must still get textures[1].
    batch.onProgress({ 2, 1.0f / 3, textures[2], true, false });
    EXPECT_FLOAT_EQ(overlay.ui.Find("ImgeLoadScreen/_ProgressFill")->GetFill()->FillAmount(), 1.0f / 3);
    EXPECT_EQ(overlay.ui.Find("ImgeLoadScreen/_ProgressText")->GetText()->Text(), "33%");
    batch.onProgress({ 0, 2.0f / 3, textures[0], true, false });
    EXPECT_EQ(overlay.ui.Find("ImgeLoadScreen/_ProgressText")->GetText()->Text(), "67%");
    batch.onProgress({ 1, 1.0f, textures[1], true, false });
    batch.onComplete(textures);

    ASSERT_TRUE(module->IsGalleryBuilt());
    ASSERT_EQ(module->Cells().size(), 3u);
    EXPECT_TRUE(ModuleElement().ActiveSelf());
    EXPECT_FLOAT_EQ(module->Cells()[0]->AspectFitter().AspectRatio(), 1.7777778f);
    EXPECT_EQ(module->Cells()[1]->ImageContainer().TextureRef(), textures[1]);
    EXPECT_EQ(ui.Find("GalleryModule/_GalleryItemContainer/Cell[2]")->Rect().Frame()->x, 598);
    EXPECT_EQ(ui.Find("GalleryModule/_GalleryItemContainer/Cell[1]/_Button")->GetButton()->AccessibleName(), "Title 1")
        << "a screen reader names each cell after its picture";
    EXPECT_EQ(contentController.OnLoadProgress.SubscriberCount(), 0u);
    EXPECT_EQ(contentController.OnGalleryImagesLoaded.SubscriberCount(), 0u);

    loop.Advance(0.3);
    // The two fades run side by side at different speeds: after 0.3 s the module is at 0.5 and the
    // progress screen already down to 0.25. By 0.45 s the progress screen is inactive, while the
    // module needs about 0.6 s to reach 1.
    EXPECT_NEAR(module->Canvas().Alpha(), 0.5, 0.03);
    EXPECT_NEAR(Progress().Alpha(), 0.25, 0.03);
    loop.Advance(0.15);
    EXPECT_FALSE(Progress().Owner().ActiveSelf());
    loop.Advance(0.2);
    EXPECT_FLOAT_EQ(module->Canvas().Alpha(), 1);
}

TEST_F(GalleryModuleTest, ASecondOpeningSkipsTheProbeAndTheDownload)
{
    Open();
    loader.Finish(0, textures);
    module->Hide();
    loop.Advance(0.5);
    EXPECT_FALSE(ModuleElement().ActiveSelf());
    const auto requests = http.requests.size();
    TakeReports();

    // Show is called without Open's Drain and frame: the module must be active at once, which it
    // could not be if it waited for a probe.
    module->Show();
    EXPECT_EQ(TakeReports(), std::vector<std::string> { "screen Gallery Screen | About" });
    EXPECT_TRUE(ModuleElement().ActiveSelf());
    loop.Advance(0.6);
    EXPECT_FLOAT_EQ(module->Canvas().Alpha(), 1);
    EXPECT_EQ(http.requests.size(), requests);
    EXPECT_EQ(loader.batches.size(), 1u);
    EXPECT_EQ(module->Cells().size(), 3u);
    // Six children would mean the cells had been built again.
    EXPECT_EQ(container->Children().size(), 3u);
}

TEST_F(GalleryModuleTest, AnItemWithoutATextureShowsThePlaceholder)
{
    // The initialiser list copies the first asset before SetAssetData replaces the list. Three
    // items remain against one asset, so cells 1 and 2 have no texture, and Finish gets one
    // picture because the batch has one address.
    model.SetAssetData({ model.AssetData()[0] });
    Open();
    loader.Finish(0, { textures[0] });
    ASSERT_EQ(module->Cells().size(), 3u);
    EXPECT_TRUE(module->Cells()[2]->ImageContainer().TextureRef()->IsPlaceholder());
    EXPECT_FLOAT_EQ(module->Cells()[2]->AspectFitter().AspectRatio(), 1.0f);
}

TEST_F(GalleryModuleTest, NoAssetsBuildsAnEmptyGridWithoutTheProgressScreen)
{
    // With nothing to download no batch reaches the loader, so there is nothing to Finish; the
    // module must complete by itself and skip the progress screen.
    model.SetAssetData({});
    model.SetGalleryItems({});
    Open();
    EXPECT_TRUE(log.Contains("Url or file path is empty! Please add complete image link or local path in the ImageUrls list first."));
    EXPECT_TRUE(loader.batches.empty());
    EXPECT_TRUE(module->IsGalleryBuilt());
    EXPECT_TRUE(module->Cells().empty());
    EXPECT_TRUE(ModuleElement().ActiveSelf());
    EXPECT_FALSE(Progress().Owner().ActiveSelf());
}

TEST_F(GalleryModuleTest, TappingACellOpensTheOverlayThereAndTheBackButtonWaitsForItsClose)
{
    Open();
    loader.Finish(0, textures);
    loop.Advance(0.6);
    TakeReports();

    auto tap = ui.Tap(*ui.Find("GalleryModule/_GalleryItemContainer/Cell[1]/_Button"));
    ASSERT_TRUE(tap.Accepted()) << tap.reason;
    // The back button goes away with the tap itself, before any time passes, and returns when the
    // overlay has finished closing: absent at 0.45 s, present at 0.55 s.
    EXPECT_FALSE(back->Owner().ActiveSelf());
    EXPECT_EQ(TakeReports(), std::vector<std::string> { "click gallery_image_request=Title 1" });
    loop.Advance(0.5 + 0.4);
    EXPECT_EQ(overlay.pager->CurrentPage(), 1);
    EXPECT_EQ(TakeReports(), std::vector<std::string> { "screen Gallery Image: Title 1 | Gallery" });

    overlay.closeButton->OnClick.Raise();
    loop.Advance(0.45);
    EXPECT_FALSE(back->Owner().ActiveSelf());
    loop.Advance(0.1);
    EXPECT_TRUE(back->Owner().ActiveSelf());
}

// The module as one of the About screen's four, so that it can tell whether it is still the module
// the user looks at when its download ends.
class GalleryOnAboutScreenTest : public GalleryModuleTest {
protected:
    void SetUp() override
    {
        // The About screen's constructor takes the module, so the module exists first and its
        // pointer back is set here, before Init. This override replaces the base's SetUp, which
        // would initialise the module directly.
        module->_AboutScreen = &aboutScreen;
        aboutScreen.Init(controller);
        aboutScreen.Show();
        loop.Advance(0.6);
    }
    TextLabel& Label(const std::string& path) { return ui.Create(path).AddText(); }

    LoggingBrowser browser;
    FakeMediaPlayer player;
    // These initialisers run after the base constructor and in the order written, so a module must
    // follow the elements it uses, and the About screen comes last because it refers to all four
    // modules.
    Element& screen = ui.Create("AboutScreen/_Canvas");
    Element& info = ui.Create("AboutScreen/InfoModule");
    AboutInfoModule infoModule { services, info.AddPanel(), nullptr, Label("Info/Title"), Label("Info/Overview"),
        Label("Info/AppTitle"), Label("Info/AppInfo") };
    Element& credits = ui.Create("AboutScreen/CreditsModule");
    CreditsModule creditsModule { services, credits.AddPanel(), nullptr, Label("Credits/_Title"), Label("Credits/_Overview"),
        Label("Credits/_CreditsList") };
    Element& film = ui.Create("AboutScreen/FilmModule");
    Element& trailer = ui.Create("YouTubeFilmOverlay");
    YouTubeFilmOverlay filmOverlay { services, trailer, trailer.AddPanel(), ui.Create("YouTubeFilmOverlay/_CloseButton", &trailer).AddButton(),
        player, "https://video.example/watch?v=abcdefghijk" };
    FilmModule filmModule { services, film.AddPanel(), nullptr, filmOverlay, ui.Create("Film/_PlayButton", &film).AddButton(),
        ui.Create("Film/_WebsiteButton", &film).AddButton(), Label("Film/_Title"), Label("Film/_Description"), browser,
        "https://film.example/" };
    AboutScreen aboutScreen { services, screen, infoModule, creditsModule, *module, filmModule };
};

TEST_F(GalleryOnAboutScreenTest, ADownloadThatEndsAfterTheUserLeftBuildsTheGridWithoutShowingIt)
{
    aboutScreen.TransitionToModule(ModuleHandle::Gallery);
    queue.Drain();
    loop.Advance(FrameLoop::FRAME_SECONDS);
    ASSERT_EQ(loader.batches.size(), 1u);
    EXPECT_TRUE(Progress().Owner().ActiveSelf());

    aboutScreen.TransitionToModule(ModuleHandle::Film);
    loop.Advance(0.5);
    EXPECT_EQ(aboutScreen.CurrentModule(), &filmModule);
    // The user is on the film module now. The grid is still built, so the download is not wasted,
    // but the gallery must not be activated over the film.
    loader.Finish(0, textures);
    EXPECT_TRUE(module->IsGalleryBuilt());
    EXPECT_FALSE(ModuleElement().ActiveSelf());
    // The progress screen must go even though the gallery is not shown, or it would stay up over
    // the other module.
    loop.Advance(0.5);
    EXPECT_FALSE(Progress().Owner().ActiveSelf());
    EXPECT_EQ(module->Canvas().Alpha(), 0);

    // Coming back shows the grid at once, without a second download.
    aboutScreen.TransitionToModule(ModuleHandle::Gallery);
    loop.Advance(0.5);
    EXPECT_TRUE(ModuleElement().ActiveSelf());
    loop.Advance(0.6);
    EXPECT_FLOAT_EQ(module->Canvas().Alpha(), 1);
    EXPECT_EQ(loader.batches.size(), 1u);
}

TEST_F(GalleryOnAboutScreenTest, LeavingAboutDuringTheDownloadKeepsTheGridHidden)
{
    aboutScreen.TransitionToModule(ModuleHandle::Gallery);
    queue.Drain();
    loop.Advance(FrameLoop::FRAME_SECONDS);
    // No other module takes the gallery's place here; the About screen itself is hidden, and a
    // download that ends then must still build the grid without activating it.
    aboutScreen.Hide();
    loop.Advance(0.6);
    loader.Finish(0, textures);
    loop.Advance(0.7);
    EXPECT_TRUE(module->IsGalleryBuilt());
    EXPECT_FALSE(ModuleElement().ActiveSelf());
    EXPECT_FALSE(Progress().Owner().ActiveSelf());
}

TEST(ImgeLoadScreenText, RoundsThePercentageHalfToEvenInSinglePrecision)
{
    // 0.125 gives 12.5, which goes to the even 12, and 0.375 gives 37.5, which goes to 38. The
    // 0.015 case depends on single precision: the nearest float is slightly below 0.015, but times
    // 100 in single precision it rounds to exactly 1.5 and so to 2, whereas the same product in
    // double precision stays below 1.5 and would give 1.
    const std::vector<std::pair<float, std::string>> cases = {
        { 0.0f, "0%" }, { 0.125f, "12%" }, { 0.375f, "38%" }, { 0.005f, "0%" }, { 0.015f, "2%" },
        { 1.0f / 3, "33%" }, { 2.0f / 3, "67%" }, { 0.5f, "50%" }, { 1.0f, "100%" },
    };
    for (const auto& [progress, text] : cases)
        EXPECT_EQ(ImgeLoadScreen::PercentText(progress), text) << progress;
}

}
}
