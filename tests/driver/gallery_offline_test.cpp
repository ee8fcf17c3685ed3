#include "content/content_model.h"
#include "content/file_utility.h"
#include "driver/demo_content.h"
#include "driver/script_runner.h"
#include "platform/core/device.h"
#include "platform/kinds/http.h"
#include "platform/backends/image_loading/image_disk_cache.h"
#include "platform/core/texture.h"
#include "platform/core/ui.h"
#include "platform/core/ui_tree.h"
#include "scene/scene.h"
#include "screens/gallery_list_item.h"
#include "screens/gallery_module.h"
#include "tests/support/demo_scene.h"
#include "tests/support/test_folder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <sstream>

namespace orvane {
namespace {

namespace fs = std::filesystem;

constexpr const char* OPEN_GALLERY = "wait 2\ntap HomeState/AboutButton\nwait 2.5\ntap AboutState/NavBar/Gallery\nwait 4\n";

std::string RunScript(Scene& scene, const std::string& script)
{
    std::ostringstream out;
    ScriptRunner runner(scene, out);
    std::istringstream in(script);
    EXPECT_TRUE(runner.Run(in)) << out.str();
    return out.str();
}

// A data folder in which an online start opened the gallery: both manifests and every image cached.
class GalleryOffline : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        online = new fs::path(fs::path(::testing::TempDir()) / ("gallery-offline-" + std::to_string(::getpid())));
        fs::remove_all(*online);
        auto scene = MakeDemoScene(*online).scene;
        scene->Start();
        RunScript(*scene, OPEN_GALLERY);
        ASSERT_TRUE(scene->Inspect().Gallery().IsGalleryBuilt());
        scene.reset();
    }
    static void TearDownTestSuite()
    {
        fs::remove_all(*online);
        delete online;
    }
    static fs::path* online;
};

fs::path* GalleryOffline::online = nullptr;

TEST_F(GalleryOffline, TheFirstOpeningOfflineBuildsTheGridFromTheCacheOnlyWhenEveryImageIsThere)
{
    struct Case {
        const char* name;
        // What happens to the cached images before the offline start.
        std::function<void(const fs::path& imageCache)> change;
        bool opens;
    };
    auto removeOne = [](const fs::path& imageCache) {
        for (auto& entry : fs::directory_iterator(imageCache))
            if (entry.path().extension() == ".img") {
                fs::remove(entry.path());
                return;
            }
    };
    for (const auto& c : { Case { "every image cached", [](const fs::path&) { }, true }, Case { "one image missing", removeOne, false },
             Case { "no image cache", [](const fs::path& imageCache) { fs::remove_all(imageCache); }, false } }) {
        SCOPED_TRACE(c.name);
        auto folder = fs::path(::testing::TempDir()) / ("gallery-offline-copy-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::copy(*online, folder, fs::copy_options::recursive);
        c.change(ImageDiskCache::FolderIn(folder));
        {
            auto scene = MakeDemoScene(folder).scene;
            scene->SetNetworkEnabled(false);
            scene->Start();
            auto out = RunScript(*scene, OPEN_GALLERY);
            auto& gallery = scene->Inspect().Gallery();
            EXPECT_EQ(gallery.IsGalleryBuilt(), c.opens) << out;
            EXPECT_EQ(scene->Ui().Find("NoConnectionScreen/_Canvas")->ActiveSelf(), !c.opens);
            if (c.opens) {
                ASSERT_EQ(gallery.Cells().size(), scene->Inspect().LoadedContent().GalleryItems().size());
                for (auto& cell : gallery.Cells())
                    EXPECT_FALSE(cell->ImageContainer().TextureRef()->IsPlaceholder());
                EXPECT_FLOAT_EQ(gallery.Canvas().Alpha(), 1);
            } else {
                EXPECT_FALSE(gallery.Canvas().Owner().ActiveSelf());
            }
        }
        fs::remove_all(folder);
    }
}

// Offline with every picture on the device there is nothing to fetch: the grid comes as soon as the
// cache has answered, the progress screen never shows, and the cells read their pictures from disk.
TEST_F(GalleryOffline, AWarmOpeningOfflineBuildsTheGridWithoutTheProgressScreen)
{
    const auto folder = TestFolder("gallery-offline-warm");
    fs::copy(*online, folder, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    auto scene = MakeDemoScene(folder).scene;
    scene->SetNetworkEnabled(false);
    scene->Start();
    RunScript(*scene, "wait 2\ntap HomeState/AboutButton\nwait 2.5\ntap AboutState/NavBar/Gallery\n");
    auto& gallery = scene->Inspect().Gallery();
    auto& progress = *scene->Ui().Find("ImgeLoadScreen/_Canvas");
    bool progressShown = false;
    // The cache answers from its worker thread, so the frames until the grid vary; the bound is generous.
    for (int frame = 0; frame < 600 && !gallery.IsGalleryBuilt(); ++frame) {
        RunScript(*scene, "wait 0.0167\n");
        progressShown |= progress.ActiveSelf();
    }
    ASSERT_TRUE(gallery.IsGalleryBuilt());
    RunScript(*scene, "wait 2\n");
    progressShown |= progress.ActiveSelf();
    EXPECT_FALSE(progressShown) << "nothing was fetched, yet the progress screen showed";
    ASSERT_EQ(gallery.Cells().size(), scene->Inspect().LoadedContent().GalleryItems().size());
    for (auto& cell : gallery.Cells())
        EXPECT_FALSE(cell->ImageContainer().TextureRef()->IsPlaceholder());
    EXPECT_FLOAT_EQ(gallery.Canvas().Alpha(), 1);
    scene.reset();
    fs::remove_all(folder);
}

// A window resized since the cache was filled asks other sizes of the same pictures: any size held
// opens the gallery, every cell with its picture.
TEST_F(GalleryOffline, AWindowOfAnotherSizeOpensTheGalleryFromTheCacheOffline)
{
    // The cache was filled on the phone's screen; these ask larger and smaller sizes of every picture.
    for (ScreenPixels screen : { ScreenPixels { 2160, 3840 }, ScreenPixels { 1440, 2560 } }) {
        SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height));
        auto folder = fs::path(::testing::TempDir()) / ("gallery-offline-resized-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::copy(*online, folder, fs::copy_options::recursive);
        {
            auto scene = MakeDemoScene(folder).scene;
            scene->DeviceServices().SetScreen(screen);
            scene->SetNetworkEnabled(false);
            scene->Start();
            auto out = RunScript(*scene, OPEN_GALLERY);
            auto& gallery = scene->Inspect().Gallery();
            ASSERT_TRUE(gallery.IsGalleryBuilt()) << out;
            EXPECT_FALSE(scene->Ui().Find("NoConnectionScreen/_Canvas")->ActiveSelf());
            ASSERT_EQ(gallery.Cells().size(), scene->Inspect().LoadedContent().GalleryItems().size());
            for (auto& cell : gallery.Cells())
                EXPECT_FALSE(cell->ImageContainer().TextureRef()->IsPlaceholder());
        }
        fs::remove_all(folder);
    }
}

}
}
