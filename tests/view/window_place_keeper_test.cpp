#include "view/window_place_keeper.h"

#include "tests/support/test_folder.h"
#include "tests/view/qt_test_application.h"

#include <QGuiApplication>
#include <QWindow>

#include <gtest/gtest.h>

namespace orvane {
namespace {

// A real window on Qt's offscreen platform, which maximises a window to its screen as a window
// manager would and reports the state back.
class WindowPlaceKeeperTest : public ::testing::Test {
protected:
    WindowPlaceKeeperTest()
    {
        window.setGeometry(200, 60, 450, 800);
        window.show();
        QCoreApplication::processEvents();
    }

    void SetStates(Qt::WindowStates states)
    {
        window.setWindowStates(states);
        QCoreApplication::processEvents();
    }

    // Before the window: Qt wants its application first.
    QGuiApplication& application = test::QtApplication();
    TestFolder folder { "window-place" };
    std::string file = (folder / WindowPlacement::FILE_NAME).string();
    QWindow window;
    WindowPlaceKeeper keeper { window, file, std::nullopt };
};

TEST_F(WindowPlaceKeeperTest, AMaximisedWindowIsKeptMaximisedWithThePlaceItHadBefore)
{
    window.setGeometry(220, 70, 460, 810);
    QCoreApplication::processEvents();
    ASSERT_EQ(keeper.Placement(), (WindowPlacement { 220, 70, 460, 810, false }));

    SetStates(Qt::WindowMaximized);
    ASSERT_TRUE(window.windowStates() & Qt::WindowMaximized);
    EXPECT_EQ(keeper.Placement(), (WindowPlacement { 220, 70, 460, 810, true })) << "the screen's rectangle is not the one to come back to";

    // Full screen (the video's) is the app's, not the user's: it changes nothing kept.
    SetStates(Qt::WindowFullScreen);
    EXPECT_EQ(keeper.Placement(), (WindowPlacement { 220, 70, 460, 810, true }));

    SetStates(Qt::WindowNoState);
    window.setGeometry(220, 70, 460, 810);
    QCoreApplication::processEvents();
    EXPECT_EQ(keeper.Placement(), (WindowPlacement { 220, 70, 460, 810, false })) << "restored, it is a normal window again";
}

}
}
