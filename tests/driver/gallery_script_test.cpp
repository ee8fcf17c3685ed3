/*
 * Plays scripted taps, drags and a swipe on the whole app and checks the gallery from its first
 * showing to paging between images. One runner and one scene serve all three scripts, so each
 * script starts from the screen and page the one before left, and their order matters.
 */
#include "driver/demo_content.h"
#include "driver/script_runner.h"
#include "platform/core/pager.h"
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
#include <sstream>

namespace orvane {
namespace {

namespace fs = std::filesystem;

// The whole app on the demo space: Home, About, the gallery tab, a cell, a swipe in the pager.
TEST(GalleryScript, TheDemoGalleryDownloadsOpensAnImageAndSwipesToTheNext)
{
    auto demo = MakeDemoScene(TestFolder("gallery-script"));
    auto& scene = demo.scene;
    scene->Start();
    std::ostringstream out;
    ScriptRunner runner(*scene, out);
    std::istringstream script(
        "wait 2\ntap HomeState/AboutButton\nwait 2.5\ntap AboutState/NavBar/Gallery\nwait 4\n");
    ASSERT_TRUE(runner.Run(script)) << out.str();

    auto& gallery = scene->Inspect().Gallery();
    ASSERT_TRUE(gallery.IsGalleryBuilt()) << out.str();
    ASSERT_GE(gallery.Cells().size(), 2u);
    EXPECT_FALSE(gallery.Cells()[0]->ImageContainer().TextureRef()->IsPlaceholder());
    EXPECT_FLOAT_EQ(gallery.Canvas().Alpha(), 1);

    // The cell's path is asked from the built gallery, so this script can only be put together
    // after the first one has run. Its drag of -700 takes the pager from page 0 to page 1.
    std::istringstream open("tap " + gallery.Cells()[0]->CellButton().Owner().Path() + "\nwait 1.5\n"
        + "drag GalleryDetailOverlay/_ImageSwipe -700\nwait 1.5\n");
    ASSERT_TRUE(runner.Run(open)) << out.str();
    auto& pager = *scene->PagerAreas().at(0).pager;
    auto pageImage = [&scene](int page) { return scene->Ui().Find("GalleryDetailOverlay/_ImageSwipe/Page[" + std::to_string(page) + "]/_Image")->GetImage(); };
    EXPECT_EQ(pager.CurrentPage(), 1) << out.str();
    EXPECT_EQ(pageImage(0)->TextureRef(), nullptr);
    EXPECT_NE(pageImage(1)->TextureRef(), nullptr);
    EXPECT_FALSE(scene->Ui().Find("AppStateController/BackButton")->ActiveSelf());

    // A short drag let go at rest stays; the same distance flicked goes on to the next page.
    std::istringstream flick("drag GalleryDetailOverlay/_ImageSwipe -150\nwait 1.5\nswipe GalleryDetailOverlay/_ImageSwipe -150\nwait 1.5\n");
    ASSERT_TRUE(runner.Run(flick)) << out.str();
    // Counted from page 1, the drag adds nothing and the swipe adds one, which gives 2; a result
    // of 1 would mean the flick did not turn the page.
    EXPECT_EQ(pager.CurrentPage(), 2) << out.str();
}

}
}
