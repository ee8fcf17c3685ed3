// minimal_quick: opens a Qt Quick window with one item, waits for its first frame, prints the
// time from the start of main to that frame and exits. The floor for the app's own first frame.

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <cstdio>
#include <utility>

int main(int argc, char** argv)
{
    QElapsedTimer sinceStart;
    sinceStart.start();
    QGuiApplication app(argc, argv);
    QQuickWindow window;
    window.resize(540, 960);
    window.setColor(QColor(0x05, 0x0A, 0x1A));
    QQuickItem box(window.contentItem());
    box.setSize(QSizeF(100, 100));
    bool reported = false;
    // Swaps are reported from the render thread and may queue up: only the first one counts.
    QObject::connect(&window, &QQuickWindow::frameSwapped, &app, [&] {
        if (std::exchange(reported, true))
            return;
        std::printf("minimal_quick: first frame after %lld ms\n", static_cast<long long>(sinceStart.elapsed()));
        app.quit();
    }, Qt::QueuedConnection);
    QTimer::singleShot(10'000, &app, [] {
        std::fprintf(stderr, "minimal_quick: no frame within 10 s\n");
        QCoreApplication::exit(1);
    });
    window.show();
    return app.exec();
}
