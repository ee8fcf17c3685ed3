/*
 * Downloads the gallery's pictures from a local service through the real loader, disk cache and
 * decode pool, and checks what reaches the model. The fixture first loads a synthetic manifest of
 * three items, then hands the loader to the image component and records the controller's progress
 * and completion events. The tests start batches and advance the frame loop by hand until the
 * completion count they wait for is reached. Request counts kept by the service then tell a
 * download from a picture taken out of the disk cache, and the model's texture lookup shows what
 * stayed in memory.
 */
#include "app/app_state_controller.h"
#include "app/orvane_app.h"
#include "analytics/analytics_controller.h"
#include "content/gallery_textures.h"
#include "content/image_versions.h"
#include "platform/core/texture.h"
#include "platform/backends/image_decoding/image_decoder.h"
#include "platform/backends/image_loading/cached_image_batch_loader.h"
#include "screens/gallery_list_item.h"
#include "screens/gallery_module.h"
#include "screens/imge_load_screen.h"
#include "screens/load_screen.h"
#include "screens/no_connection_screen.h"
#include "tests/content/loading/content_rig.h"
#include "tests/screens/gallery_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <random>

namespace orvane {

// Reaches the version steps of the controller, which no flow of the app calls.
struct ContentControllerImageSteps {
    static void SaveLatestImageVersions(ContentController& controller) { controller._SaveLatestImageVersions(); }
    static bool IsUpdated(const ContentController& controller, const std::string& id) { return controller._IsUpdated(id); }
};

namespace {

using namespace std::chrono_literals;

// The random number keeps two fixtures, or two runs, from sharing a folder. A shared one would
// hold pictures already cached by the other, and the request counts checked below would come out
// too low.
std::filesystem::path FreshFolder()
{
    std::random_device seed;
    auto folder = std::filesystem::temp_directory_path() / ("orvane-gallery-images-" + std::to_string(seed()));
    std::filesystem::create_directories(folder);
    return folder;
}

// The content controller after a load of the synthetic space's three gallery items, with the real
// image loader, its disk cache in the data folder and the decode pool.
class GalleryImagesTest : public ::testing::Test {
protected:
    // A failed ASSERT leaves SetUp at once. GoogleTest then skips the test body but still runs
    // TearDown, which therefore has to cope with a loader that was not created yet.
    void SetUp() override
    {
        ASSERT_TRUE(local.Started());
        rig.connection->_ServiceURL = rig.settings.Get(Settings::CONNECTIVITY_URL);
        rig.Load();
        ASSERT_EQ(rig.loaded, 1);
        // The tests build on three assets: progress comes in thirds, and the asset numbered 2 is
        // looked up at index 1.
        ASSERT_EQ(rig.model.AssetData().size(), 3u);
        ImageDiskCacheOptions options;
        options.folder = ImageDiskCache::FolderIn(rig.files->GetDataFolderPath());
        cache = ImageDiskCache::Open(options);
        // The loader gets the cache as a bare pointer and is handed the fixture's own pool, so
        // both have to outlive it. The fixture keeps ownership of the loader as well; the image
        // component below receives just its address.
        loader = std::make_unique<CachedImageBatchLoader>(rig.queue, *rig.http, pool, rig.writer, cache.get());
        rig.images.SetLoader(loader.get());
        // Subscribed after rig.Load(), so the list starts with what the picture batches report.
        // One test also relies on this being the first progress subscriber.
        rig.controller->OnLoadProgress.Subscribe([this](float progress) { events.push_back("progress " + std::to_string(progress)); });
        rig.controller->OnGalleryImagesLoaded.Subscribe([this] {
            events.push_back("loaded");
            ++completions;
        });
        // Drops the requests and log lines of the manifest load, so the counts in the tests start
        // from zero.
        local.service.ResetStats();
        rig.log.Clear();
    }
    void TearDown() override
    {
        // The loader is destroyed by hand because the members go after TearDown has returned, when
        // the folder behind its cache would already be deleted.
        loader.reset();
        std::filesystem::remove_all(folder);
    }

    // Runs frames until `count` batches have completed, or a generous bound has passed.
    void RunUntilLoaded(int count)
    {
        // The count is the total since SetUp, not a number of further batches: a test that waited
        // for 2 passes 3 for the next one. Running out of frames is not reported here, so callers
        // check the completions themselves.
        for (int frame = 0; frame < 1200 && completions < count; ++frame)
            rig.loop.Advance(FrameLoop::FRAME_SECONDS);
    }
    // The colour of the served image away from its diagonal stripe (its top right corner).
    std::uint32_t ServedColour(int number)
    {
        const auto& bytes = local.service.Space().Files.at(SyntheticSpace::FileName(number)).bytes;
        auto texture = DecodeImage(bytes).texture;
        return texture->PixelAt(texture->Width() - 1, 0);
    }
    // Lossy WebP at the grid's size: each channel within a few steps of the original.
    static bool Near(std::uint32_t a, std::uint32_t b)
    {
        // Compares the four bytes of the packed pixel one at a time, at shifts 0, 8, 16 and 24.
        // Channels of 0x80 and 0x86 differ by 6 and pass, 0x80 and 0x87 do not. The bytes become
        // int before the subtraction, since an unsigned difference would wrap around when b's is
        // the larger.
        for (int shift = 0; shift < 32; shift += 8)
            if (std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff)) > 6)
                return false;
        return true;
    }

    // The order of the members matters: the rig is built from the service and the folder, the pool
    // from the rig's queue, and destruction runs the other way, so the loader goes before the
    // cache and the pool.
    LocalService local { SyntheticSpace::Gallery(3) };
    std::filesystem::path folder = FreshFolder();
    ContentRig rig { local, folder };
    ImageDecodePool pool { rig.queue };
    std::unique_ptr<ImageDiskCache> cache;
    std::unique_ptr<CachedImageBatchLoader> loader;
    std::vector<std::string> events;
    int completions = 0;
};

TEST_F(GalleryImagesTest, ReportsEachImageThenFilesTheTexturesUnderTheirAssets)
{
    rig.controller->LoadImages();
    RunUntilLoaded(1);
    ASSERT_EQ(completions, 1);
    // Both sides go through std::to_string, which gives six decimals, so the first entry reads
    // "progress 0.333333" and the second "progress 0.666667". The completion has to come after the
    // report of the last picture.
    EXPECT_EQ(events, (std::vector<std::string> { "progress " + std::to_string(1.0f / 3), "progress " + std::to_string(2.0f / 3),
                          "progress " + std::to_string(1.0f), "loaded" }));
    EXPECT_EQ(rig.log.Count("Has newer version"), 3u);
    EXPECT_EQ(local.service.Stats("assets").requests, 3);
    EXPECT_LE(local.service.Stats("assets").maxConcurrent, 3);
    for (int number = 1; number <= 3; ++number) {
        auto texture = rig.model.TextureLookup().Find(SyntheticSpace::AssetId(number));
        ASSERT_NE(texture, nullptr);
        EXPECT_FALSE(texture->IsPlaceholder());
        // Decoded at the cell's size, from the Images API's WebP of the served picture.
        EXPECT_EQ(texture->Width(), rig.images.Sizes().grid.width);
        EXPECT_EQ(texture->Height(), rig.images.Sizes().grid.height);
        EXPECT_PRED2(Near, texture->PixelAt(texture->Width() - 1, 0), ServedColour(number)) << number;
    }
}

// Memory keeps the pictures of the places that show them: the download files those of the first
// screens only, a place that lets a picture go drops it, and each comes back from the disk cache.
TEST_F(GalleryImagesTest, PicturesNobodyShowsLeaveMemoryAndComeBackFromTheDiskCache)
{
    auto& memory = rig.model.TextureLookup();
    // Set before the load, because it decides which finished pictures the batch files in memory.
    // With 1, the first asset's picture is filed and the other two go no further than the disk
    // cache.
    rig.images.SetGridPicturesKeptAtOnce(1);
    rig.controller->LoadImages();
    RunUntilLoaded(1);
    ASSERT_EQ(completions, 1);
    EXPECT_TRUE(memory.Contains(SyntheticSpace::AssetId(1))) << "the first screen's picture is kept";
    EXPECT_FALSE(memory.Contains(SyntheticSpace::AssetId(2)));
    EXPECT_FALSE(memory.Contains(SyntheticSpace::AssetId(3)));
    // The baseline for the rest of the test: any later growth would mean that a picture was
    // fetched from the network again.
    const int requests = local.service.Stats("assets").requests;

    GalleryTextures textures { rig.images };
    // Asks for a picture and runs frames until the callback has delivered it. The callback writes
    // to a local of this lambda, and null comes back when the frames run out, hence the ASSERT_NE
    // after a call whose result is read.
    auto request = [&](int number) {
        std::shared_ptr<const Texture> delivered;
        textures.Request(SyntheticSpace::AssetId(number), GalleryTextures::Place::Grid, [&](std::shared_ptr<const Texture> texture) { delivered = std::move(texture); });
        for (int frame = 0; frame < 1200 && !delivered; ++frame)
            rig.loop.Advance(FrameLoop::FRAME_SECONDS);
        return delivered;
    };
    auto third = request(3);
    ASSERT_NE(third, nullptr);
    EXPECT_FALSE(third->IsPlaceholder());
    EXPECT_PRED2(Near, third->PixelAt(third->Width() - 1, 0), ServedColour(3));
    EXPECT_EQ(memory.Find(SyntheticSpace::AssetId(3)), third) << "filed while it is shown";
    EXPECT_EQ(textures.LoadsStarted(), 1);

    // Another texture than the one filed lets go of nothing; the one filed leaves memory.
    textures.Release(SyntheticSpace::AssetId(3), GalleryTextures::Place::Grid, request(1));
    EXPECT_EQ(memory.Find(SyntheticSpace::AssetId(3)), third) << "an older picture's release keeps the filed one";
    // This time the texture handed back is the very one filed, so the entry goes. The byte total
    // has to drop with it, down to the size of the first asset's picture.
    textures.Release(SyntheticSpace::AssetId(3), GalleryTextures::Place::Grid, third);
    EXPECT_FALSE(memory.Contains(SyntheticSpace::AssetId(3)));
    EXPECT_EQ(memory.Bytes(), TextureCache::BytesOf(*memory.Find(SyntheticSpace::AssetId(1))));

    auto again = request(3);
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->IsPlaceholder());
    // Four requests are not needed to see the rule: pictures 3, 1 and 3 were asked for, yet two
    // loads were started, because picture 1 was still in memory.
    EXPECT_EQ(textures.LoadsStarted(), 2) << "shown again, it is loaded again";
    EXPECT_EQ(local.service.Stats("assets").requests, requests) << "from the disk cache, without a request";

    // Filed by hand in place of a failed download, which leaves a placeholder under its asset too.
    memory.Insert(SyntheticSpace::AssetId(2), Texture::Placeholder());
    textures.Release(SyntheticSpace::AssetId(2), GalleryTextures::Place::Grid, Texture::Placeholder());
    EXPECT_TRUE(memory.Contains(SyntheticSpace::AssetId(2))) << "a placeholder stays, so a failed picture is not asked again";
}

TEST_F(GalleryImagesTest, ABatchStartedWhileAnotherRunsCompletesOnItsOwnAndTheCacheServesAgain)
{
    rig.controller->LoadImages();
    // No frame has run in between, so the first batch is still under way when the second starts.
    rig.controller->LoadImages();
    RunUntilLoaded(2);
    EXPECT_EQ(completions, 2);
    // How many requests two overlapping batches make is left open. What counts is that the third
    // batch adds none.
    const auto requests = local.service.Stats("assets").requests;

    // A fresh cached copy is used without asking the network.
    rig.controller->LoadImages();
    RunUntilLoaded(3);
    EXPECT_EQ(completions, 3);
    EXPECT_EQ(local.service.Stats("assets").requests, requests);
}

TEST_F(GalleryImagesTest, AnImageThatFailsGetsThePlaceholderAndTheBatchStillCompletes)
{
    // A closed connection is no answer to fall back from.
    local.service.SetFault("assets", Fault::Truncated().Times(1));
    rig.controller->LoadImages();
    RunUntilLoaded(1);
    ASSERT_EQ(completions, 1);
    int placeholders = 0;
    for (int number = 1; number <= 3; ++number)
        placeholders += rig.model.TextureLookup().Find(SyntheticSpace::AssetId(number))->IsPlaceholder();
    EXPECT_EQ(placeholders, 1) << ::testing::PrintToString(rig.log.Texts(LogLevel::Warning));
}

TEST_F(GalleryImagesTest, NoAssetsMeansNoBatchNoProbeAndNoEvent)
{
    rig.model.SetAssetData({});
    // Compared before and after, so a probe made earlier in the fixture does not matter.
    const auto probes = local.service.Stats("probe").requests;
    rig.controller->LoadImages();
    rig.loop.Advance(0.5);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(local.service.Stats("assets").requests, 0);
    EXPECT_EQ(local.service.Stats("probe").requests, probes);
    EXPECT_EQ(rig.log.Count("Url or file path is empty! Please add complete image link or local path in the ImageUrls list first."), 1u);
}

TEST_F(GalleryImagesTest, VersionsAreWrittenFromTheAssetsAndEveryIdCountsAsUpdated)
{
    ContentControllerImageSteps::SaveLatestImageVersions(*rig.controller);
    // The file is written in the background. Reading it before the pending writes are done could
    // find it absent or incomplete.
    rig.files->WaitForPendingWrites();
    auto expected = ImageVersions::FromAssets(rig.model.AssetData());
    EXPECT_EQ(rig.model.ImageVersionLookup(), expected);
    EXPECT_EQ(ReadWhole(folder / "imageVersion.txt"), ImageVersions::Serialise(expected));
    // The saved revision equals the asset's own, so there is nothing newer to fetch.
    EXPECT_FALSE(rig.model.HasNewVersion(SyntheticSpace::AssetId(2), rig.model.AssetData()[1].Revision));
    // Even an id that no asset has counts as updated, so the answer says nothing about whether the
    // id exists.
    for (const std::string id : { "", "image-001", "unknown" })
        EXPECT_TRUE(ContentControllerImageSteps::IsUpdated(*rig.controller, id)) << id;
}

// The gallery module over the real service: the first opening probes and downloads, the second
// makes no request at all.
TEST_F(GalleryImagesTest, TheSecondOpeningOfTheGalleryMakesNoRequest)
{
    // Ties the tweener to the frame loop, so that fades move on when the test advances time.
    Subscription<double> fades { rig.loop.OnFrame, [this](double dt) { rig.tweener.Update(dt); } };
    ImmediateAnalyticsService analyticsService;
    analyticsService.status = DependencyStatus::Available;
    AnalyticsController analytics { analyticsService };
    auto& ui = rig.ui;
    auto& loadCanvas = ui.Create("LoadScreen/_Canvas");
    LoadScreen loadScreen { *rig.services, loadCanvas.AddPanel(), ui.Create("LoadScreen/_Rotator", &loadCanvas).Rect() };
    auto& alert = ui.Create("NoConnectionScreen/_Canvas");
    NoConnectionScreen noConnection { *rig.services, ui.Create("NoConnectionScreen/_GotItButton", &alert).AddButton(), alert.AddPanel() };
    AppStateController controller { *rig.services };
    // The controller works on bare pointers to objects of this test. They are set before Awake()
    // and Init(), and the screens and analytics are declared above it so that they outlive it.
    controller.BackButton = &ui.Create("BackButton").AddButton();
    controller._LoadScreen = &loadScreen;
    controller._NoInternetScreen = &noConnection;
    controller._ConnectionUtility = rig.connection.get();
    controller._AnalyticsController = &analytics;
    OrvaneApp app { rig.device };
    controller.Awake();
    controller.Init(app, *rig.controller);
    rig.loop.Advance(0.5);

    auto& canvas = ui.Create("AboutScreen/GalleryModule");
    auto& container = ui.Create("GalleryModule/_GalleryItemContainer", &canvas);
    container.Rect().SetFrame({ 0, 0, 900, 0 });
    auto& progress = ui.Create("ImgeLoadScreen/_Canvas");
    ImgeLoadScreen imageLoad { *rig.services, progress.AddPanel(), ui.Create("ImgeLoadScreen/_Fill", &progress).AddFill(),
        ui.Create("ImgeLoadScreen/_Text", &progress).AddText() };
    DetailOverlayParts overlay { *rig.services, analytics, rig.images };
    GalleryModule module { *rig.services, canvas.AddPanel(), nullptr, container,
        [](UiTree& tree, Element& parent, const std::string& path) -> Element& {
            // Builds a gallery cell for the module: a button and an image container with its
            // fitter, each named below the cell's own path.
            auto& cell = tree.Create(path, &parent);
            tree.Create(path + "/_Button", &cell).AddButton();
            auto& image = tree.Create(path + "/_ImageContainer", &cell);
            image.AddImage();
            image.AddFitter();
            return cell;
        },
        container.AddGrid(), *overlay.overlay, imageLoad, *overlay.textures };
    module.Init(controller);
    local.service.ResetStats();

    module.Show();
    // The progress text as it stands after the module has taken each report.
    for (int frame = 0; frame < 600 && rig.controller->OnLoadProgress.SubscriberCount() < 2; ++frame)
        rig.loop.Advance(FrameLoop::FRAME_SECONDS);
    // The fixture holds the first progress subscription, and the loop above waits for the module
    // to add its own. Subscribing after that lets this handler read the text once the module has
    // set it. The texts are rounded: 2/3 shows as 67%, where cutting off would give 66%.
    std::vector<std::string> texts;
    rig.controller->OnLoadProgress.Subscribe([&](float) { texts.push_back(ui.Find("ImgeLoadScreen/_Text")->GetText()->Text()); });
    RunUntilLoaded(1);
    ASSERT_TRUE(module.IsGalleryBuilt());
    EXPECT_EQ(texts, (std::vector<std::string> { "33%", "67%", "100%" }));
    EXPECT_EQ(module.Cells().size(), 3u);
    EXPECT_GE(local.service.Stats("probe").requests, 1);
    EXPECT_EQ(local.service.Stats("assets").requests, 3);
    rig.loop.Advance(1.0);
    EXPECT_FALSE(progress.ActiveSelf());

    module.Hide();
    rig.loop.Advance(0.5);
    // From here on the counts cover the second opening alone.
    local.service.ResetStats();
    module.Show();
    rig.loop.Advance(1.0);
    // The star stands for the requests of all routes together, so a probe would show up here as
    // well. The alpha checked next proves that the gallery did open, and that the zero is not the
    // result of nothing happening.
    EXPECT_EQ(local.service.Stats("*").requests, 0);
    EXPECT_FLOAT_EQ(module.Canvas().Alpha(), 1);
}

}
}
