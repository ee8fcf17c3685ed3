#pragma once

#include "platform/kinds/browser.h"

namespace orvane {

class Clipboard;
class MessageCatalogue;
class Toast;

// The browser the components open pages with: the platform's browser, and where that cannot be
// started, the address goes on the clipboard and a toast says so, so that a tap on a link never
// ends in nothing.
class BrowserFallback final : public Browser {
public:
    static constexpr const char* NO_BROWSER_MESSAGE = "No browser could be opened.\nThe address is on the clipboard.";

    // `messages`: the toast's text in the content's language.
    BrowserFallback(Browser& browser, Clipboard& clipboard, Toast& toast, const MessageCatalogue& messages);

protected:
    BrowserResult _Show(const std::string& url, BrowserOptions options) override;

private:
    void _OnNoBrowser(const std::string& url);

    Browser& _Browser;
    Clipboard& _Clipboard;
    Toast& _Toast;
    const MessageCatalogue& _Messages;
    Subscription<std::string> _FailedSubscription;
};

}
