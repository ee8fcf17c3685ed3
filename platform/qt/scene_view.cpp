#include "platform/frame_loop.h"
#include "platform/log.h"
#include "platform/qt/qt_app_host.h"
#include "platform/qt/qt_view.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickWindow>

namespace orvane {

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
    _View->Attach(scene);
}

OffscreenView::~OffscreenView()
{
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
    QtAppHost host(scene.Loop(), scene.DeviceServices(), view);
    if (startScene)
        scene.Start();
    view.Sync();
    auto* window = static_cast<QQuickWindow*>(view.Window());
    auto first = std::make_shared<QMetaObject::Connection>();
    *first = QObject::connect(window, &QQuickWindow::frameSwapped, window, [first, sinceStart] {
        QObject::disconnect(*first);
        DebugLog::Info("view: first frame after " + std::to_string(sinceStart.elapsed()) + " ms");
    });
    view.Show();
    host.Start();
    return app.exec();
}

}
