/*
 * Starts the app on its demo content and drives it with short scripts, once with the network and
 * once without. The app state is read from the JSON that "dump app" prints, the screens directly
 * from the UI tree.
 */
#include "content/content_model.h"
#include "driver/demo_content.h"
#include "driver/script_runner.h"
#include "platform/kinds/http.h"
#include "platform/core/ui.h"
#include "platform/core/ui_tree.h"
#include "scene/scene.h"
#include "tests/support/demo_scene.h"
#include "tests/support/script_run.h"
#include "tests/support/test_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace orvane {
namespace {

namespace fs = std::filesystem;

// The name keeps the tests' data folders apart, so the offline start finds nothing cached by the
// online one.
DemoScene DemoStartScene(const std::string& name) { return MakeDemoScene(TestFolder("demo-start-" + name)); }

TEST(DemoStart, WithNothingConfiguredTheAppServesItsDemoSpaceAndReachesHome)
{
    auto demo = DemoStartScene("online");
    auto& scene = demo.scene;
    scene->Start();
    auto out = RunScript(*scene, "wait 2\ndump app\n");
    EXPECT_NE(out.find("\"currentState\":\"HomeState\""), std::string::npos) << out;
    EXPECT_FALSE(scene->Inspect().LoadedContent().GalleryItems().empty());
}

TEST(DemoStart, AnOfflineFirstStartShowsTheNoConnectionScreenAndGotItRetries)
{
    auto demo = DemoStartScene("offline");
    auto& scene = demo.scene;
    // Has to come before Start, so that the very first load already meets a missing network.
    scene->SetNetworkEnabled(false);
    scene->Start();
    auto out = RunScript(*scene, "wait 1\ndump app\n");
    // No state has been entered yet, not even Home.
    EXPECT_NE(out.find("\"currentState\":null"), std::string::npos) << out;
    auto shown = [&scene](const std::string& path) { return scene->Ui().Find(path)->ActiveSelf(); };
    EXPECT_TRUE(shown("NoConnectionScreen/_Canvas"));
    EXPECT_TRUE(shown("LoadScreen/_Canvas"));
    // The network returns before the tap, because the tap is what sets off the retry.
    out = RunScript(*scene, "network on\ntap NoConnectionScreen/_GotItButton\nwait 2\ndump app\n");
    EXPECT_NE(out.find("\"currentState\":\"HomeState\""), std::string::npos) << out;
    EXPECT_FALSE(shown("NoConnectionScreen/_Canvas"));
}

}
}
