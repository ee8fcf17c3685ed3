// Its own binary: it needs a process in which no Qt application has been made yet.

#include "view/image_library.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QThread>

#include <atomic>
#include <memory>

namespace orvane {
namespace {

std::atomic<bool> mainThreadWarned = false;

void RecordWarnings(QtMsgType, const QMessageLogContext&, const QString& message)
{
    if (message.contains(QStringLiteral("not created in the main() thread")))
        mainThreadWarned = true;
}

// Pictures decoded ahead on worker threads before the application exists must leave Qt's main
// thread to main(): a worker that made a Qt object first became Qt's main thread, and the window
// of such a launch ignored every click.
TEST(QtMainThread, PicturesDecodedBeforeTheApplicationLeaveQtsMainThreadToMain)
{
    auto library = std::make_shared<ImageLibrary>(std::filesystem::path(ORVANE_TEST_SOURCE_DIR) / "assets" / "images");
    library->Prefetch({ "spinner.png", "star_field_background.jpg", "orvane_title.png" });
    // Waits for each decode to end before the application is made.
    ASSERT_FALSE(library->ForSource("spinner.png", { 1, 1, 1, 1 }).isNull());
    ASSERT_FALSE(library->ForSource("star_field_background.jpg", { 1, 1, 1, 1 }).isNull());
    ASSERT_FALSE(library->ForSource("orvane_title.png", { 1, 1, 1, 1 }).isNull());

    qInstallMessageHandler(RecordWarnings);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = 1;
    char name[] = "main_thread_test";
    char* argv[] = { name, nullptr };
    QGuiApplication app(argc, argv);
    qInstallMessageHandler(nullptr);

    EXPECT_FALSE(mainThreadWarned);
    EXPECT_EQ(app.thread(), QThread::currentThread());
}

}
}
