#pragma once

#include "platform/core/event.h"

#include <string>
#include <string_view>

namespace orvane {

// How the in-app browser window presents a page.
struct BrowserOptions {
    // Show the page's address as the window's title instead of the page's own title.
    bool ShowUrlAsTitle = false;
};

// What became of a request to open a page.
enum class BrowserResult {
    Opened,
    NotWebAddress, // refused: not an http or https address
    NoBrowser,     // no browser window could be made nor a system browser started
};

// The in-app web browser, opened on the film's website and on links tapped in content. Only http
// and https addresses are opened: a link from content with any other scheme (file:, javascript:,
// an app's own scheme) is logged and ignored, since content is outside input.
class Browser {
public:
    virtual ~Browser() = default;

    // Opens `url` when it is a web address and a browser can show it.
    BrowserResult Open(const std::string& url, BrowserOptions options);

    // "http://" or "https://" (any case) followed by a host.
    static bool IsWebAddress(std::string_view url);

    // Raised on the main thread with the address when a page that Open reported as opened could
    // not be shown after all (the system's opener started but found no browser).
    Event<std::string> OnOpenFailed;

protected:
    // Shows a web address: Opened, or NoBrowser when nothing could be started for it.
    virtual BrowserResult _Show(const std::string& url, BrowserOptions options) = 0;
};

}
