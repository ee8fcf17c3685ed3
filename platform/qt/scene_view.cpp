/*
 * Shows a scene through a Qt view, either offscreen for a driver or in a window with its own event
 * loop. Both routes attach the view to the scene and then give the scene's media player to its
 * video elements, so those elements must exist by then. The windowed route next starts the scene
 * if asked, syncs once, shows the window and starts the host before it enters the event loop.
 */
#include "platform/frame_loop.h"
#include "platform/log.h"
#include "platform/qt/qt_app_host.h"
#include "platform/qt/qt_view.h"
#include "platform/ui_tree.h"
#include "scene/scene_parts.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickWindow>

#include <utility>

namespace orvane {

namespace {

// The scene's video surfaces: elements styled "video-display" show the scene's media player.
void AttachSceneVideo(QtView& view, Scene& scene)
{
    auto* player = scene.Components().mediaPlayer.get();
    if (!player)
        return;
    for (auto* element : scene.Ui().DrawOrder())
        if (element->Style() == "video-display")
            view.AttachVideo(*element, *player);
}

}

struct OffscreenView::Application {
    // QGuiApplication keeps a reference to argc and uses argv while it lives, so both are stored
    // beside it.
    int argc;
    char** argv;
    std::unique_ptr<QGuiApplication> app;
};

OffscreenView::OffscreenView(Scene& scene, int argc, char** argv, QtViewOptions options)
    : _Application(std::make_unique<Application>(Application { argc, argv, nullptr }))
{
    // Qt allows one application object per process, so an existing one is used and app stays null.
    if (!QCoreApplication::instance()) {
        // The driver's view draws without a window system unless told otherwise.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        _Application->app = std::make_unique<QGuiApplication>(_Application->argc, _Application->argv);
    }
    _View = std::make_unique<QtView>(std::move(options));
    _View->Attach(scene);
    AttachSceneVideo(*_View, scene);
}

OffscreenView::~OffscreenView()
{
    // The view goes first, because Qt windows must not outlive the application.
    _View.reset();
    _Application->app.reset();
}

bool OffscreenView::Screenshot(const std::filesystem::path& file) { return _View->Screenshot(file); }

void OffscreenView::RenderNow() { _View->RenderNow(); }

int RunWindowedApp(Scene& scene, int argc, char** argv, bool startScene)
{
    QElapsedTimer sinceStart;
    sinceStart.start();
    QGuiApplication app(argc, argv);
    QtView view;
    view.Attach(scene);
    AttachSceneVideo(view, scene);
    QtAppHost host(scene.Loop(), scene.DeviceServices(), view);
    qint64 startUp = 0;
    if (startScene) {
        QElapsedTimer start;
        start.start();
        scene.Start();
        startUp = start.elapsed();
    }
    view.Sync();
    // Whole milliseconds, rounded down: 2500 microseconds give 2.
    auto firstSync = view.Statistics().lastSyncMicroseconds / 1000;
    auto* window = static_cast<QQuickWindow*>(view.Window());
    // Swaps are reported from the render thread and may queue up: only the first one counts.
    auto reported = std::make_shared<bool>(false);
    // The flag sits behind a shared pointer because a lambda that is not mutable could not change
    // its own copy of a plain bool.
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [reported, sinceStart, startUp, firstSync] {
        if (std::exchange(*reported, true))
            return;
        DebugLog::Info("view: first frame after " + std::to_string(sinceStart.elapsed()) + " ms (scene start-up "
            + std::to_string(startUp) + " ms, first sync " + std::to_string(firstSync) + " ms)");
    });
    view.Show();
    host.Start();
    return app.exec();
}

}
