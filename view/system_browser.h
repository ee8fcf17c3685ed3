#pragma once

#include "platform/kinds/browser.h"

#include <QObject>

#include <functional>
#include <string>

namespace orvane {

// The desktop's own browser, reached through its opener: xdg-open where there is one, Qt's desktop
// services elsewhere. An opener that starts may still find no browser: its failing exit comes
// later, through `onFailed`, on the main thread.
class SystemBrowser : public QObject {
public:
    explicit SystemBrowser(std::function<void(const std::string& url)> onFailed);
    ~SystemBrowser() override;
    SystemBrowser(const SystemBrowser&) = delete;
    SystemBrowser& operator=(const SystemBrowser&) = delete;

    // Opened once the opener runs; NoBrowser when none could be started at all.
    BrowserResult Open(const std::string& url);

private:
    std::function<void(const std::string&)> _OnFailed;
};

}
