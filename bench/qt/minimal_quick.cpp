// minimal_quick: opens a Qt Quick window, waits for its first frame, prints the time from the start
// of main to that frame and exits. The floor for the app's own first frame. With --qml the window
// and one rectangle come from a QML document, as a Qt Quick app is usually made; without it they
// are made in C++ and no QML engine is started. With --scroll (QML, stays open) the window is a
// Flickable list of 200 rows: the floor of scrolling in a window, Qt Quick's own list scrolled by
// the same input.

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

int main(int argc, char** argv)
{
    QElapsedTimer sinceStart;
    sinceStart.start();
    bool qml = false;
    // --stay keeps the window open after its first frame (the floor of an idle window's wakeups).
    bool stay = false;
    bool scroll = false;
    for (int i = 1; i < argc; ++i) {
        scroll = scroll || std::strcmp(argv[i], "--scroll") == 0;
        qml = qml || scroll || std::strcmp(argv[i], "--qml") == 0;
        stay = stay || scroll || std::strcmp(argv[i], "--stay") == 0;
    }
    QGuiApplication app(argc, argv);
    std::unique_ptr<QQuickWindow> window;
    std::unique_ptr<QQuickItem> box;
    QQmlApplicationEngine engine;
    QQuickWindow* shown = nullptr;
    if (scroll) {
        engine.loadData("import QtQuick\nWindow { width: 540; height: 960; visible: true; color: \"#050A1A\"\n"
                        "  ListView { anchors.fill: parent; model: 200; delegate: Rectangle { width: 540; height: 170;\n"
                        "    color: index % 2 ? \"#4A90E2\" : \"#E2904A\"; Text { text: index; font.pixelSize: 40 } } } }");
        if (engine.rootObjects().isEmpty())
            return 1;
        shown = qobject_cast<QQuickWindow*>(engine.rootObjects().first());
    } else if (qml) {
        engine.loadData("import QtQuick\nWindow { width: 540; height: 960; visible: true; color: \"#050A1A\"\n"
                        "  Rectangle { width: 100; height: 100; color: \"#4A90E2\" } }");
        if (engine.rootObjects().isEmpty())
            return 1;
        shown = qobject_cast<QQuickWindow*>(engine.rootObjects().first());
    } else {
        window = std::make_unique<QQuickWindow>();
        window->resize(540, 960);
        window->setColor(QColor(0x05, 0x0A, 0x1A));
        box = std::make_unique<QQuickItem>(window->contentItem());
        box->setSize(QSizeF(100, 100));
        shown = window.get();
    }
    bool reported = false;
    // Swaps are reported from the render thread and may queue up: only the first one counts.
    QObject::connect(shown, &QQuickWindow::frameSwapped, &app, [&] {
        if (std::exchange(reported, true))
            return;
        std::printf("minimal_quick%s: first frame after %lld ms\n", qml ? " --qml" : "", static_cast<long long>(sinceStart.elapsed()));
        std::fflush(stdout);
        if (!stay)
            app.quit();
    }, Qt::QueuedConnection);
    QTimer::singleShot(10'000, &app, [&reported] {
        if (reported)
            return;
        std::fprintf(stderr, "minimal_quick: no frame within 10 s\n");
        QCoreApplication::exit(1);
    });
    if (!qml)
        shown->show();
    return app.exec();
}
