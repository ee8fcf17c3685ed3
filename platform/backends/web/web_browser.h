#pragma once

#include "platform/kinds/browser.h"
#include "platform/kinds/clipboard.h"

namespace orvane {

// Pages open in a new tab of the phone's browser, which gets no hold on the app's page (noopener).
// A browser that blocks the tab gives no sign of it to a noopener open, so every open counts as
// opened.
class WebBrowser final : public Browser {
protected:
    BrowserResult _Show(const std::string& url, BrowserOptions options) override;
};

// The system clipboard through navigator.clipboard; a write the browser refuses is logged.
class WebClipboard final : public Clipboard {
public:
    void SetText(const std::string& text) override;
};

}
