#include "content/content_model.h"
#include "content/gallery_image_sizes.h"
#include "content/gallery_textures.h"
#include "platform/backends/image_loading/image_disk_cache.h"
#include "driver/script_runner.h"
#include "platform/core/device.h"
#include "platform/core/texture.h"
#include "platform/core/ui.h"
#include "scene/scene.h"
#include "screens/gallery_list_item.h"
#include "screens/gallery_module.h"
#include "tests/platform/backends/image_decoding/test_image_encoder.h"
#include "tools/content-service/test_support.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <sstream>

namespace orvane {
namespace {

namespace fs = std::filesystem;

// The whole app over a local service of `items` gallery items, on a screen of `screen` pixels.
struct GalleryApp {
    enum class Seed { No, GridPictures };

    GalleryApp(int items, ScreenPixels screen, std::string memoryMib = {}, Seed seed = Seed::No)
        : local(SyntheticSpace::Gallery(items))
    {
        SceneOptions options;
        local.ApplyTo(options.settings);
        if (!memoryMib.empty())
            options.settings.Set(Settings::GALLERY_MEMORY_MIB, memoryMib);
        options.dataDir = fs::path(::testing::TempDir()) / ("gallery-scale-" + std::to_string(::getpid()) + "-" + std::to_string(items));
        fs::remove_all(options.dataDir);
        dataDir = options.dataDir;
        if (seed == Seed::GridPictures)
            SeedGridPictures(items, screen);
        options.assetsDir = fs::path(__FILE__).parent_path().parent_path().parent_path() / "assets";
        scene = Scene::Create(std::move(options));
        scene->DeviceServices().SetScreen(screen);
        scene->Start();
        runner = std::make_unique<ScriptRunner>(*scene, out);
    }
    ~GalleryApp()
    {
        runner.reset();
        scene.reset();
        fs::remove_all(dataDir);
    }
    bool Run(const std::string& text)
    {
        std::istringstream script(text);
        return runner->Run(script);
    }
    GalleryModule& Module() { return scene->Inspect().Gallery(); }

    // The disk cache holds every grid picture, at the addresses and size the grid asks for, as a
    // cache filled ahead would: the gallery then opens without a request for an image.
    void SeedGridPictures(int items, ScreenPixels screen)
    {
        ImageDiskCacheOptions options;
        options.folder = ImageDiskCache::FolderIn(dataDir);
        options.maxFilesPerFolder = std::size_t(items) + 1;
        auto cache = ImageDiskCache::Open(options);
        const auto sizes = GalleryImageSizes::For(GalleryImageSizes::DEFAULT_CELL_SIDE, screen);
        const std::string picture = test_images::EncodeWebP(test_images::OpaqueQuadrants(sizes.gridFetch.width, sizes.gridFetch.height));
        const std::string base = local.service.BaseUrl();
        for (int number = 1; number <= items; ++number) {
            const std::string plain = base + "/assets/" + SyntheticSpace::FileName(number);
            cache->Store(GalleryImageSizes::Address(plain, sizes.gridFetch, base), picture);
        }
    }

    LocalService local;
    fs::path dataDir;
    std::unique_ptr<Scene> scene;
    std::ostringstream out;
    std::unique_ptr<ScriptRunner> runner;
};

constexpr const char* OPEN_GALLERY = "wait 2\ntap HomeState/AboutButton\nwait 2.5\ntap AboutState/NavBar/Gallery\nwait 5\n";

TEST(GalleryScaleScript, AThousandCellsScrollWithinTheMemoryBudgetAndComeBackFromTheDiskCache)
{
    // A small screen keeps the pictures small (cells of 34 px) and the test quick; 1 MiB holds about
    // 220 of them, a fifth of the gallery. The pictures come from the disk cache.
    GalleryApp app(1000, { 108, 192 }, "1", GalleryApp::Seed::GridPictures);
    ASSERT_TRUE(app.Run(OPEN_GALLERY)) << app.out.str();
    auto& module = app.Module();
    ASSERT_TRUE(module.IsGalleryBuilt()) << app.out.str();
    ASSERT_EQ(module.Cells().size(), 1000u);
    auto& memory = app.scene->Inspect().LoadedContent().TextureLookup();
    EXPECT_EQ(memory.BudgetBytes(), 1u << 20);
    const auto first = module.Cells()[0]->ImageContainer().TextureRef();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Width(), 34);
    EXPECT_EQ(first->Height(), 34);
    const int requests = app.local.service.Stats("assets").requests;
    EXPECT_EQ(requests, 0);

    const std::string scroll = module.Scroller()->Owner().Path();
    // Three and a half rows at a time, each step long enough for its pictures to arrive, so every
    // cell on the way is shown.
    std::string down;
    for (int i = 0; i < 100; ++i)
        down += "drag " + scroll + " -1200\nwait 0.1\n";
    ASSERT_TRUE(app.Run(down)) << app.out.str();
    EXPECT_FLOAT_EQ(module.Scroller()->VerticalNormalizedPosition(), 0);
    // The cells near the bottom show their pictures; those at the top have let theirs go.
    EXPECT_NE(module.Cells()[999]->ImageContainer().TextureRef(), nullptr);
    EXPECT_EQ(module.Cells()[0]->ImageContainer().TextureRef(), nullptr);
    EXPECT_FALSE(memory.Contains(SyntheticSpace::AssetId(1))) << "the first cell's picture was evicted";
    const int loads = app.scene->Inspect().GalleryPictureLoads();
    EXPECT_GE(loads, 700);
    // Memory holds the pictures of the cells that show one, not those of the cells passed on the way.
    std::size_t shown = 0;
    for (const auto& cell : module.Cells())
        shown += cell->HasTexture();
    EXPECT_LT(shown, 200u);
    EXPECT_LE(memory.Count(), shown) << "pictures of cells far from the screen stayed in memory";

    // Back to the top at once.
    ASSERT_TRUE(app.Run("drag " + scroll + " 1000000\nwait 0.5\n")) << app.out.str();
    EXPECT_FLOAT_EQ(module.Scroller()->VerticalNormalizedPosition(), 1);
    EXPECT_NE(module.Cells()[0]->ImageContainer().TextureRef(), nullptr);
    EXPECT_FALSE(module.Cells()[0]->ImageContainer().TextureRef()->IsPlaceholder());
    EXPECT_EQ(app.local.service.Stats("assets").requests, requests) << "evicted pictures come back from the disk cache";
    EXPECT_GT(app.scene->Inspect().GalleryPictureLoads(), loads);
    EXPECT_LE(memory.PeakBytes(), memory.BudgetBytes());
}

// The sheet slides out of sight on every screen, also where the screen has fewer pixels than the
// layout has units (a window smaller than the phone's screen).
TEST(GalleryScaleScript, TheInformationSheetLeavesNothingOnScreenWhenItSlidesAway)
{
    for (ScreenPixels screen : { ScreenPixels { 1080, 1920 }, ScreenPixels { 540, 960 }, ScreenPixels { 360, 640 } }) {
        SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height));
        GalleryApp app(3, screen);
        ASSERT_TRUE(app.Run(std::string(OPEN_GALLERY) + "tap GalleryModule/_GalleryItemContainer/Cell[0]/_Button\nwait 1.5\n"
            + "tap GalleryDetailOverlay/_InfoButton\nwait 2.5\n"))
            << app.out.str();
        auto* surface = app.scene->Ui().Find("InfoOverlay/_Surface");
        ASSERT_NE(surface, nullptr);
        const float layoutHeight = app.scene->Ui().Find("GalleryDetailOverlay/_Canvas")->Rect().WorldRect().height;
        EXPECT_LT(surface->Rect().WorldRect().y, layoutHeight) << "the sheet is up";
        ASSERT_TRUE(app.Run("tap InfoOverlay/_HideButton\nwait 2.5\n")) << app.out.str();
        EXPECT_GE(surface->Rect().WorldRect().y, layoutHeight) << "part of the sheet stays on screen";
        // Opening another image leaves it away too.
        ASSERT_TRUE(app.Run("drag GalleryDetailOverlay/_ImageSwipe -700\nwait 1.5\n")) << app.out.str();
        EXPECT_GE(surface->Rect().WorldRect().y, layoutHeight);
    }
}

}
}
