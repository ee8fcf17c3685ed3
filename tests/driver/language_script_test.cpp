/*
 * Starts the app under a chosen system language and checks that its own texts come out in the
 * matching content language. A test calls Start first, which sets LANG and builds the scene, then
 * runs scripts and reads labels, messages and accessible names from the element tree.
 */
#include "platform/core/log.h"
#include "platform/core/settings.h"
#include "platform/core/ui.h"
#include "platform/core/ui_tree.h"
#include "scene/scene.h"
#include "tests/support/demo_scene.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/script_run.h"

#include <gtest/gtest.h>

#include <optional>

namespace orvane {
namespace {

// The app's own texts on the demo space (which has en-US and nb-NO), for the system's language.
class LanguageScriptTest : public ::testing::Test {
protected:
    void Start(const char* lang)
    {
        // Set before the scene is made and started, so that the "auto" locale finds this value and
        // not the one of the machine running the test.
        _Lang.emplace("LANG", lang);
        SceneOptions options;
        options.settings.Set(Settings::CONTENT_LOCALE, "auto");
        demo = MakeDemoScene(TestFolder("language-script"), std::move(options));
        scene = demo.scene.get();
        scene->Start();
    }
    std::string Run(const std::string& script) { return RunScript(*scene, script); }
    std::string Text(const std::string& path) { return scene->Ui().Find(path)->GetText()->Text(); }
    std::string Name(const std::string& path) { return scene->Ui().Find(path)->GetButton()->AccessibleName(); }

    // POSIX ranks LC_ALL and LC_MESSAGES above LANG, so a value inherited from the shell would
    // otherwise win over the one a test chooses.
    ScopedEnvironment _All { "LC_ALL", nullptr };
    ScopedEnvironment _Messages { "LC_MESSAGES", nullptr };
    std::optional<ScopedEnvironment> _Lang;
    CaptureLog log;
    DemoScene demo;
    Scene* scene = nullptr;
};

TEST_F(LanguageScriptTest, NorwegianContentBringsTheNorwegianButtonsTabsAndMessages)
{
    Start("nb_NO.UTF-8");
    Run("wait 2\n");
    EXPECT_EQ(Text("HomeState/ConcertButton"), "Konsertopplevelse");
    EXPECT_EQ(Text("HomeState/AboutButton"), "Om");
    EXPECT_EQ(Text("NoConnectionScreen/_GotItButton"), "Skjønner");
    EXPECT_EQ(Name("AppStateController/BackButton"), "Tilbake");
    EXPECT_EQ(scene->Ui().Find("ConcertStartScreen/_VolumeSlider")->GetSlider()->AccessibleName(), "Volum");

    // With the browser off, the tap on the website button further down ends in the message about
    // the clipboard, which is checked last.
    Run("browser off\ntap HomeState/AboutButton\nwait 2.5\n");
    EXPECT_EQ(Text("AboutState/NavBar/Credits/Label"), "Medvirkende");
    EXPECT_EQ(Name("AboutState/NavBar/Gallery"), "Galleri");
    Run("tap AboutState/NavBar/Film\nwait 1.2\ntap AboutScreen/FilmModule/_WebsiteButton\nwait 0.5\n");
    EXPECT_EQ(Text("AboutScreen/FilmModule/_WebsiteButton"), "Besøk nettstedet");
    EXPECT_EQ(Text("Toast/_Message"), "Ingen nettleser kunne åpnes.\nAdressen ligger på utklippstavlen.");
}

TEST_F(LanguageScriptTest, EnglishContentKeepsTheTextsAsWritten)
{
    // The demo space has en-US but no en-GB, so this also covers a system region without an exact
    // match in the content.
    Start("en_GB.UTF-8");
    Run("wait 2\n");
    EXPECT_EQ(Text("HomeState/ConcertButton"), "Concert Experience");
    EXPECT_EQ(Text("ConcertStartScreen/_Instructions"), "Turn your phone sideways and enjoy the flight");
    EXPECT_EQ(Text("NoConnectionScreen/Message"), "Orvane can't reach its content right now. Check your connection and try again.");
}

}
}
