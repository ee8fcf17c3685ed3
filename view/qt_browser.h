#pragma once

// The in-app browser of the windowed app. Qt-free header: the driver's main makes one for the
// scene without Qt's headers.

#include "platform/kinds/browser.h"

#include <memory>

namespace orvane {

class MainThreadQueue;
class SystemBrowser;

// With Qt WebEngine in the build: a browser window of its own whose title is the page's address
// (when asked for), with back, reload and "Open in system browser". Without it: the system
// browser, whose opener's late failure (no browser found after all) is raised as OnOpenFailed
// through `queue`. Needs the application object once a page is opened, not when made.
class QtBrowser final : public Browser {
public:
    explicit QtBrowser(MainThreadQueue& queue);
    ~QtBrowser() override;
    QtBrowser(const QtBrowser&) = delete;
    QtBrowser& operator=(const QtBrowser&) = delete;

    // True when pages open in the app's own window (the build has Qt WebEngine).
    static bool HasInAppWindow();
    // Web engines must be set up before the application object exists; RunWindowedApp calls it.
    static void PrepareBeforeApplication();

protected:
    BrowserResult _Show(const std::string& url, BrowserOptions options) override;

private:
    struct Window;
    std::unique_ptr<Window> _Window;
    std::unique_ptr<SystemBrowser> _System;
    std::shared_ptr<bool> _Alive = std::make_shared<bool>(true);
};

}
