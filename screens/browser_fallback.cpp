/*
 * Opens pages through the wrapped browser and handles failure on two paths, a NoBrowser result
 * returned at once and an OnOpenFailed event, both ending in _OnNoBrowser.
 */
#include "screens/browser_fallback.h"

#include "platform/kinds/clipboard.h"
#include "platform/core/log.h"
#include "platform/core/message_catalogue.h"
#include "screens/toast.h"

namespace orvane {

BrowserFallback::BrowserFallback(Browser& browser, Clipboard& clipboard, Toast& toast, const MessageCatalogue& messages)
    : _Browser(browser)
    , _Clipboard(clipboard)
    , _Toast(toast)
    , _Messages(messages)
    , _FailedSubscription(browser.OnOpenFailed, [this](std::string url) { _OnNoBrowser(url); })
{
}

BrowserResult BrowserFallback::_Show(const std::string& url, BrowserOptions options)
{
    auto result = _Browser.Open(url, options);
    if (result == BrowserResult::NoBrowser)
        _OnNoBrowser(url);
    // The caller still receives NoBrowser after the fallback has run, so it can tell that no page
    // was opened.
    return result;
}

void BrowserFallback::_OnNoBrowser(const std::string& url)
{
    DebugLog::Warning("Browser: no browser could be started; the address is on the clipboard: " + url);
    _Clipboard.SetText(url);
    _Toast.Show(_Messages.Text(NO_BROWSER_MESSAGE));
}

}
