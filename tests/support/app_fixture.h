/*
 * Builds the start-up part of the app without a real scene, network or analytics service, so that
 * a test can drive it deterministically. The constructor makes the few UI elements the screens
 * need and then connects the components by pointer; Start sets them going. The HTTP client and
 * file writer hand their results to the same queue the frame loop is built on. A test changes
 * settings, answers or the analytics status after construction and before Start.
 */
#pragma once

#include "analytics/analytics_controller.h"
#include "app/app_state_controller.h"
#include "app/orvane_app.h"
#include "content/connection_utility.h"
#include "content/content_controller.h"
#include "content/content_model.h"
#include "content/gallery_images.h"
#include "content/file_utility.h"
#include "tests/support/test_file_writer.h"
#include "platform/kinds/analytics_service.h"
#include "platform/core/device.h"
#include "platform/core/frame_loop.h"
#include "platform/core/log.h"
#include "platform/kinds/services.h"
#include "platform/core/settings.h"
#include "platform/core/tween.h"
#include "platform/core/ui.h"
#include "platform/core/ui_tree.h"
#include "screens/load_screen.h"
#include "screens/no_connection_screen.h"
#include "tests/support/fake_http_client.h"
#include "tests/support/test_state.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <unistd.h>

namespace orvane {

// An analytics client whose check answers at once, on the calling thread, with `status`.
class ImmediateAnalyticsService final : public AnalyticsService {
public:
    // Set another value before the check is made to test the branch where the service is
    // available.
    DependencyStatus status = DependencyStatus::UnavailableMissing;
    // May stay null, and then the check is not recorded.
    std::vector<std::string>* calls = nullptr;
    void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> continuation) override
    {
        if (calls)
            calls->push_back("Analytics.Init");
        // Runs before this method returns, so the caller's follow-up work happens inside its own
        // call.
        continuation(status);
    }
    void SetAnalyticsCollectionEnabled(bool) override { }
    void SetSessionTimeoutDuration(std::chrono::seconds) override { }
    void SetCurrentScreen(const std::string& name, const std::string& screenClass) override { reports.push_back("screen " + name + " | " + screenClass); }
    void LogEvent(const std::string& name, const std::string& parameter, const std::string& value) override
    {
        reports.push_back(name + " " + parameter + "=" + value);
    }
    // What reached the service, one line a report.
    std::vector<std::string> reports;
};

// The start-up components of the app, wired as the scene wires them, with test states, on the
// virtual clock and an HTTP client that answers every request with a network error.
struct AppFixture {
    AppFixture()
    {
        // Tweens move only with the loop's frames, by the same dt. The lambda keeps this, so the
        // fixture has to stay where it was built.
        loop.OnFrame.Subscribe([this](double dt) { tweener.Update(dt); });
        auto& loadCanvas = ui.Create("LoadScreen/_Canvas");
        auto& rotator = ui.Create("LoadScreen/_Rotator", &loadCanvas);
        // The screens are made here rather than in member initialisers because they need panels
        // and rectangles of elements that exist only now.
        loadScreen = std::make_unique<LoadScreen>(services, loadCanvas.AddPanel(), rotator.Rect());
        auto& alert = ui.Create("NoConnectionScreen/_Canvas");
        auto& gotIt = ui.Create("NoConnectionScreen/_GotItButton", &alert);
        gotIt.Rect().SetFrame({ 100, 100, 200, 100 });
        noConnection = std::make_unique<NoConnectionScreen>(services, gotIt.AddButton(), alert.AddPanel());
        back = &ui.Create("AppStateController/BackButton").AddButton();
        back->Owner().Rect().SetFrame({ 0, 0, 120, 120 });

        // These pointers lead to siblings in this struct and pass no ownership. They have to be
        // set before Start, which runs the code that uses them.
        contentController._Model = &model;
        contentController._ConnectionUtility = &connection;
        contentController._GalleryImages = &galleryImages;
        controller.HomeState = &home;
        controller.AboutState = &about;
        controller.ConcertState = &concert;
        controller.BackButton = back;
        controller._LoadScreen = loadScreen.get();
        controller._NoInternetScreen = noConnection.get();
        controller._ConnectionUtility = &connection;
        controller._AnalyticsController = &analytics;
        app._AppStateController = &controller;
        app._ContentController = &contentController;
        // The same list the test states get, so a test can check the order of analytics start-up
        // against theirs.
        analyticsService.calls = &calls;
    }

    ~AppFixture()
    {
        // A write still pending could otherwise put a file into the folder while or after it is
        // removed. The members are still alive in the destructor's body, so files can be used
        // here.
        files.WaitForPendingWrites();
        std::filesystem::remove_all(dataDir);
    }
    // Unit tests never see the cache files of a real run.
    static std::filesystem::path FreshDataDir()
    {
        // The process id separates tests running side by side, the counter fixtures within one
        // process: the first in process 4321 gets "app-fixture-4321-1".
        auto dir = std::filesystem::path(::testing::TempDir()) / ("app-fixture-" + std::to_string(::getpid()) + "-" + std::to_string(++Instances()));
        // Process ids are reused, so an earlier run may have left a folder of this name. The
        // folder is only cleared here, not created.
        std::filesystem::remove_all(dir);
        return dir;
    }
    static int& Instances()
    {
        // A local static gives one counter for the whole program without a definition outside the
        // header.
        static int count = 0;
        return count;
    }

    void Start()
    {
        // The controller is woken first, because starting the app may already call on it.
        controller.Awake();
        app.Start();
    }

    // Members are built from top to bottom and destroyed in reverse, so each one must stay below
    // those it refers to: writer needs queue, files needs dataDir and writer, and services needs
    // the six objects it is given.
    std::filesystem::path dataDir = FreshDataDir();
    std::vector<std::string> calls;
    CaptureLog log;
    MainThreadQueue queue;
    TestFileWriter writer { queue };
    FileUtility files { dataDir.string(), writer };
    FrameLoop loop { queue };
    Tweener tweener;
    UiTree ui;
    Device device { loop };
    Settings settings = Settings::Defaults();
    // Answers are posted to queue, so a request completes on a later drain and not inside Send.
    FakeHttpClient http { queue };
    Services services { loop, tweener, ui, device, settings, http };
    ImmediateAnalyticsService analyticsService;
    ContentModel model;
    GalleryImages galleryImages { model };
    ConnectionUtility connection { services };
    ContentController contentController { services, files };
    AnalyticsController analytics { analyticsService };
    // Empty until the constructor's body fills them; being declared after ui and services, they
    // are destroyed before both.
    std::unique_ptr<LoadScreen> loadScreen;
    std::unique_ptr<NoConnectionScreen> noConnection;
    // Points at a button of an element in ui, and is null until the constructor's body has made
    // it.
    Button* back = nullptr;
    TestState home { "HomeState", calls };
    TestState about { "AboutState", calls };
    TestState concert { "ConcertState", calls, TestState::Exit::AtOnce };
    // Below the screens and states it points at, so it is destroyed before them; app, which points
    // at it, goes earlier still.
    AppStateController controller { services };
    OrvaneApp app { device };
};

}
