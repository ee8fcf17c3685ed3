/*
 * Keeps each address it is asked to show, in order, and logs it.
 */
#include "platform/logging_browser.h"

#include "platform/log.h"

namespace orvane {

void LoggingBrowser::_Show(const std::string& url, BrowserOptions options)
{
    _Opened.push_back(url);
    DebugLog::Info("Browser: open " + url + (options.ShowUrlAsTitle ? " (title: address)" : ""));
}

}
