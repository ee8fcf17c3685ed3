#pragma once

#include "platform/kinds/browser.h"

#include <string>
#include <vector>

namespace orvane {

// The browser of the headless core: it writes the address it would open to the debug log and
// keeps it, so that the driver and tests can see what the app opened. Made unavailable, it stands
// for a machine where no browser can be started.
class LoggingBrowser final : public Browser {
public:
    const std::vector<std::string>& Opened() const { return _Opened; }
    void SetAvailable(bool available) { _Available = available; }

protected:
    BrowserResult _Show(const std::string& url, BrowserOptions options) override;

private:
    std::vector<std::string> _Opened;
    bool _Available = true;
};

}
