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
#include <iterator>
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


// The opener, and the browser it starts, which outlives the app, get the environment without any of
// the app's own variables: those carry the access token and the analytics secret.
TEST_F(QtBrowserTest, TheOpenerGetsTheEnvironmentWithoutTheAppsOwnVariables)
{
    const auto recorded = dir.path().toStdString() + "/environment";
    Opener("/usr/bin/env > " + recorded + ".part && /bin/mv " + recorded + ".part " + recorded);
    ::setenv("ORVANE_CONTENT_ACCESS_TOKEN", "token-in-the-environment", 1);
    ::setenv("ORVANE_ANALYTICS_API_SECRET", "secret-in-the-environment", 1);
    ::setenv("ORVANE_ASSETS_DIR", "/somewhere", 1);
    ::setenv("NOT_ORVANE_KEPT", "kept", 1);
    EXPECT_EQ(browser.Open("https://film.example/", {}), BrowserResult::Opened);
    // The opener runs in real time; wait for what it recorded, within a bound.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!std::ifstream(recorded) && std::chrono::steady_clock::now() < until) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        queue.Drain();
    }
    std::ifstream file(recorded);
    ASSERT_TRUE(file) << "the opener recorded nothing";
    std::string environment((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    for (auto variable : { "ORVANE_CONTENT_ACCESS_TOKEN", "ORVANE_ANALYTICS_API_SECRET", "ORVANE_ASSETS_DIR", "token-in-the", "secret-in-the" })
        EXPECT_EQ(environment.find(variable), std::string::npos) << variable << "\n" << environment;
    EXPECT_NE(environment.find("\nNOT_ORVANE_KEPT=kept\n"), std::string::npos) << environment;
    EXPECT_NE(environment.find("PATH="), std::string::npos) << environment;
    for (auto variable : { "ORVANE_CONTENT_ACCESS_TOKEN", "ORVANE_ANALYTICS_API_SECRET", "ORVANE_ASSETS_DIR", "NOT_ORVANE_KEPT" })
        ::unsetenv(variable);
}

}
}
