#include "platform/core/atomic_file.h"
#include "platform/core/frame_loop.h"
#include "platform/core/input_router.h"
#include "platform/core/log.h"
#include "view/desktop_identity.h"
#include "view/display_check.h"
#include "view/graphics_choice.h"
#include "view/media_player_bus.h"
#include "view/qt_app_host.h"
#include "view/qt_browser.h"
#include "view/quit_signals.h"
#include "view/scene_view.h"
#include "view/window_place_keeper.h"
#include "platform/core/ui_tree.h"
#include "scene/scene.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickWindow>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace orvane {

namespace {

// The view mirrors the scene's tree, sizes its device and hands its input to the scene's router;
// each video surface shows its own player: the concert's canvas the concert video, the trailer
// overlay the trailer.
void AttachToScene(QtView& view, Scene& scene)
{
    view.Attach(scene.Ui(), &scene.DeviceServices(), &scene.Input());
    for (auto [element, player] : scene.VideoSurfaces())
        view.AttachVideo(*element, *player);
}

// The process's peak resident memory, from the kernel's VmHWM.
long PeakMemoryKiB()
{
    std::string status;
    if (!AtomicFile::Read("/proc/self/status", status, 64 * 1024))
        return 0;
    auto at = status.find("\nVmHWM:");
    return at == std::string::npos ? 0 : std::atol(status.c_str() + at + 7);
}

}

struct OffscreenView::Application {
    int argc;
    char** argv;
    std::unique_ptr<QGuiApplication> app;
};

OffscreenView::OffscreenView(Scene& scene, int argc, char** argv, QtViewOptions options)
    : _Application(std::make_unique<Application>(Application { argc, argv, nullptr }))
{
    if (!QCoreApplication::instance()) {
        // The driver's view draws without a window system unless told otherwise.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        _Application->app = std::make_unique<QGuiApplication>(_Application->argc, _Application->argv);
    }
    _View = std::make_unique<QtView>(std::move(options));
    AttachToScene(*_View, scene);
}

OffscreenView::~OffscreenView()
{
    _View.reset();
    _Application->app.reset();
}

bool OffscreenView::Screenshot(const std::filesystem::path& file) { return _View->Screenshot(file); }

void OffscreenView::RenderNow() { _View->RenderNow(); }

int RunWindowedApp(Scene& scene, int argc, char** argv, bool startScene, std::chrono::steady_clock::time_point processStart)
{
    auto sinceStart = [processStart] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - processStart).count();
    };
    if (auto problem = DisplayProblem(); !problem.empty()) {
        std::fprintf(stderr, "orvane: %s", problem.c_str());
        return 1;
    }
    QtViewOptions options;
    options.fullScreenVideo = true;
    const auto placeFile = (scene.StateFolder() / WindowPlacement::FILE_NAME).string();
    options.placement = WindowPlacement::Load(placeFile);
    QtView::PrefetchPictures(scene.Ui(), options);
    QtBrowser::PrepareBeforeApplication();
    DesktopIdentity identity(argc, argv);
    QGuiApplication app(identity.Argc(), identity.Argv());
    DesktopIdentity::SetWindowIcon();
    QuitSignals quitSignals;
    GraphicsChoice::ApplyBeforeFirstWindow();
    QtView view(options);
    WindowPlaceKeeper place(*static_cast<QQuickWindow*>(view.Window()), placeFile, options.placement);
    AttachToScene(view, scene);
    Subscription<> closeKeys(scene.Input().OnCloseRequested, [&view] { static_cast<QQuickWindow*>(view.Window())->close(); });
    QtAppHost host(scene.Loop(), scene.DeviceServices(), view);
    std::vector<MediaPlayer*> players;
    for (auto [element, player] : scene.VideoSurfaces())
        players.push_back(player);
    MediaPlayerBus mediaPlayerBus(players, DesktopIdentity::Id(), [&scene] { scene.Input().PressKey("escape"); }, [&host] { host.Wake(); });
    qint64 startUp = 0;
    if (startScene) {
        QElapsedTimer start;
        start.start();
        scene.Start();
        startUp = start.elapsed();
    }
    view.Sync();
    auto firstSync = view.Statistics().lastSyncMicroseconds / 1000;
    auto* window = static_cast<QQuickWindow*>(view.Window());
    // Swaps are reported from the render thread and may queue up: only the first one counts.
    auto reported = std::make_shared<bool>(false);
    // ORVANE_MEASURE_STARTUP (the start-up benchmark): the figures go to stderr whatever the log
    // level; "first-frame" quits at the first frame, "exit" at Home's first frame.
    auto measure = qEnvironmentVariable("ORVANE_MEASURE_STARTUP");
    auto report = [measure](const std::string& line) {
        if (measure.isEmpty())
            DebugLog::Info(line);
        else
            std::fprintf(stderr, "%s\n", line.c_str());
    };
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [&view, &host, &scene, reported, sinceStart, startUp, firstSync, report, measure] {
        if (std::exchange(*reported, true))
            return;
        // The content's first answers have usually come in while the first picture was made: the
        // next frame takes them up at once (on the way to Home), not an interval after the host's
        // start. Then, while the screen shows, the remaining screens' parts are prepared; what came
        // in meanwhile is taken up at once too.
        QMetaObject::invokeMethod(static_cast<QObject*>(view.Window()), [&view, &host, &scene] {
            host.FrameNow();
            view.WarmUp();
            if (scene.Loop().Queue().HasWork())
                host.FrameNow();
        }, Qt::QueuedConnection);
        report("view: first frame after " + std::to_string(sinceStart()) + " ms (scene start-up " + std::to_string(startUp)
            + " ms, first sync " + std::to_string(firstSync) + " ms)");
        if (measure == "first-frame")
            QCoreApplication::quit();
    });
    if (!measure.isEmpty()) {
        auto homeReported = std::make_shared<bool>(false);
        QObject::connect(window, &QQuickWindow::frameSwapped, window, [&scene, homeReported, sinceStart, measure, report] {
            if (*homeReported || !scene.AtHome())
                return;
            *homeReported = true;
            report("startup: Home first frame after " + std::to_string(sinceStart()) + " ms, peak memory "
                + std::to_string(PeakMemoryKiB() / 1024) + " MiB");
            if (measure == "exit")
                QCoreApplication::quit();
        });
    }
    view.Show();
    host.Start();
    int status = app.exec();
    DebugLog::Info("window: closed after " + std::to_string(sinceStart() / 1000) + " s: quitting");
    return status;
}

}
