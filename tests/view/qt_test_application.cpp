/*
 * Makes one QGuiApplication on first request and shares it across the test binary. A GoogleTest
 * environment owns it and destroys it in TearDown, after the tests have run. An already chosen Qt
 * platform is kept.
 */
#include "tests/view/qt_test_application.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <memory>

namespace orvane::test {

namespace {

class QtEnvironment : public ::testing::Environment {
public:
    void TearDown() override { _App.reset(); }

    QGuiApplication& App()
    {
        if (!_App) {
            if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
                qputenv("QT_QPA_PLATFORM", "offscreen");
            _App = std::make_unique<QGuiApplication>(_Argc, _Argv);
        }
        return *_App;
    }

private:
    // Qt keeps references to argc and argv, so they are members declared before the application
    // and outlive it.
    int _Argc = 1;
    char _Name[8] = "qt_test";
    char* _Argv[2] = { _Name, nullptr };
    std::unique_ptr<QGuiApplication> _App;
};

QtEnvironment* Environment()
{
    // GoogleTest takes ownership of the environment; the static registers it once.
    static auto* environment = static_cast<QtEnvironment*>(::testing::AddGlobalTestEnvironment(new QtEnvironment));
    return environment;
}

// Registered before main runs, so the application is torn down by GoogleTest, not at exit.
[[maybe_unused]] const auto REGISTERED = Environment();

}

QGuiApplication& QtApplication() { return Environment()->App(); }

}
