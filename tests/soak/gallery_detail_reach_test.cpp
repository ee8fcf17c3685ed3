#include "driver/demo_content.h"
#include "driver/script_runner.h"
#include "platform/core/log.h"
#include "platform/core/ui.h"
#include "platform/core/ui_tree.h"
#include "scene/scene.h"
#include "tests/support/demo_scene.h"
#include "tests/support/test_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <unistd.h>

namespace orvane {
namespace {

namespace fs = std::filesystem;

// Found by the soak: in the built scene the detail overlay's buttons sat in a layer that let input
// through, which left them out of reach, and with the back button hidden while the overlay is up
// nothing could leave the gallery again. The layer must pass taps and drags to the pager between
// its buttons and still let its buttons be tapped.
TEST(GalleryDetailReachTest, TheOpenedImageClosesAndTheBackButtonLeadsHome)
{
    CaptureLog log;
    auto demo = MakeDemoScene(TestFolder("gallery-detail-reach"));
    auto& scene = demo.scene;
    scene->Start();
    std::ostringstream out;
    ScriptRunner runner(*scene, out);
    std::istringstream open("wait 3\ntap HomeState/AboutButton\nwait 2.5\ntap AboutState/NavBar/Gallery\nwait 4\n"
                            "tap GalleryModule/_GalleryItemContainer/Cell[2]/_Button\nwait 1.5\n");
    ASSERT_TRUE(runner.Run(open)) << out.str();
    auto& ui = scene->Ui();
    auto& backButton = *ui.Find("AppStateController/BackButton");
    ASSERT_FALSE(backButton.ActiveSelf()) << "the overlay did not open\n" << out.str();

    auto* pagerArea = ui.Find("GalleryDetailOverlay/_ImageSwipe");
    ASSERT_NE(pagerArea, nullptr);
    auto middle = pagerArea->Rect().WorldRect();
    EXPECT_EQ(ui.CoveringPanel(*pagerArea, { middle.x + middle.width / 2, middle.y + middle.height / 2 }), nullptr);

    for (const char* button : { "GalleryDetailOverlay/_InfoButton", "GalleryDetailOverlay/_CloseButton" }) {
        auto result = ui.Tap(*ui.Find(button));
        EXPECT_TRUE(result.Accepted()) << button << ": " << result.reason;
        runner.RunLine("wait 1.5");
    }
    EXPECT_TRUE(backButton.ActiveSelf());
    EXPECT_FALSE(ui.Find("GalleryDetailOverlay/_Canvas")->ActiveSelf());

    runner.RunLine("tap AppStateController/BackButton");
    runner.RunLine("wait 1.5");
    EXPECT_TRUE(scene->AtHome()) << scene->AppStateJson();
}

}
}
