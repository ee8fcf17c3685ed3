#include "view/qt_browser.h"

#include "platform/core/log.h"
#include "platform/core/main_thread_queue.h"
#include "tests/view/qt_test_application.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <sys/stat.h>

namespace orvane {
namespace {

// The system browser of a desktop whose opener is a small script on PATH: it exits at once with a
// given code, as xdg-open does when it finds a browser (0) or none (3), or keeps running, as
// xdg-open does while a browser it started runs.
class QtBrowserTest : public ::testing::Test {
protected:
    QtBrowserTest()
    {
        test::QtApplication();
        if (const char* path = std::getenv("PATH"))
            savedPath = path;
        ::setenv("PATH", dir.path().toStdString().c_str(), 1);
        browser.OnOpenFailed.Subscribe([this](std::string url) { failed = url; });
    }
    ~QtBrowserTest() override { ::setenv("PATH", savedPath.c_str(), 1); }

    void Opener(const std::string& body)
    {
        auto file = dir.path().toStdString() + "/xdg-open";
        std::ofstream(file) << "#!/bin/sh\n" << body << "\n";
        ::chmod(file.c_str(), 0755);
    }
    // Lets the opener's exit arrive and the queue hand it over, within a bound.
    void Settle()
    {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!failed && std::chrono::steady_clock::now() < until) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            queue.Drain();
        }
    }

    QTemporaryDir dir;
    std::string savedPath;
    MainThreadQueue queue;
    QtBrowser browser { queue };
    std::optional<std::string> failed;
    CaptureLog log;
};

TEST_F(QtBrowserTest, AnOpenerThatFindsNoBrowserIsReportedLater)
{
    Opener("exit 3");
    EXPECT_EQ(browser.Open("https://film.example/", {}), BrowserResult::Opened) << "the opener started";
    Settle();
    EXPECT_EQ(failed, "https://film.example/");
    EXPECT_EQ(log.Count("Browser: xdg-open found no browser for https://film.example/ (exit code 3)"), 1u);
}

TEST_F(QtBrowserTest, AnOpenerThatSucceedsOrKeepsRunningIsNoFailure)
{
    Opener("exit 0");
    EXPECT_EQ(browser.Open("https://film.example/", {}), BrowserResult::Opened);
    Opener("exec /bin/sleep 30");
    EXPECT_EQ(browser.Open("https://film.example/long", {}), BrowserResult::Opened);
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    while (std::chrono::steady_clock::now() < until) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        queue.Drain();
    }
    EXPECT_EQ(failed, std::nullopt);
    EXPECT_TRUE(log.Texts(LogLevel::Warning).empty());
}

TEST_F(QtBrowserTest, WithoutAnyOpenerNoBrowserIsReportedAtOnce)
{
    ::unsetenv("BROWSER");
    EXPECT_EQ(browser.Open("https://film.example/", {}), BrowserResult::NoBrowser);
}

}
}
