/*
 * Stands in for a real browser: while available, it records and logs each address shown; otherwise
 * it logs the attempt and records nothing.
 */
#include "platform/backends/local/logging_browser.h"

#include "platform/core/log.h"

namespace orvane {

BrowserResult LoggingBrowser::_Show(const std::string& url, BrowserOptions options)
{
    if (!_Available) {
        DebugLog::Info("Browser: no browser to open " + url);
        return BrowserResult::NoBrowser;
    }
    _Opened.push_back(url);
    DebugLog::Info("Browser: open " + url + (options.ShowUrlAsTitle ? " (title: address)" : ""));
    return BrowserResult::Opened;
}

}
