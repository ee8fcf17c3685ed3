#pragma once

// The in-app browser of the windowed app. Qt-free header: the driver's main makes one for the
// scene without Qt's headers.

#include "platform/browser.h"

#include <memory>

namespace orvane {

// With Qt WebEngine in the build: a browser window of its own whose title is the page's address
// (when asked for), with back, reload and "Open in system browser". Without it: the system
// browser. Needs the application object once a page is opened, not when made.
class QtBrowser final : public Browser {
public:
    QtBrowser();
    ~QtBrowser() override;
    QtBrowser(const QtBrowser&) = delete;
    QtBrowser& operator=(const QtBrowser&) = delete;

    // True when pages open in the app's own window (the build has Qt WebEngine).
    static bool HasInAppWindow();
    // Web engines must be set up before the application object exists; RunWindowedApp calls it.
    static void PrepareBeforeApplication();

protected:
    void _Show(const std::string& url, BrowserOptions options) override;

private:
    struct Window;
    std::unique_ptr<Window> _Window;
};

}
