/*
 * Opens addresses in new tabs and writes text to the clipboard through small page scripts.
 */
#include "platform/backends/web/web_browser.h"

#include "platform/core/log.h"

#include <emscripten.h>
#include <emscripten/bind.h>

namespace orvane {

namespace {

EM_JS(void, orvane_open_tab, (const char* url), { window.open(UTF8ToString(url), '_blank', 'noopener,noreferrer'); });

EM_JS(void, orvane_clipboard_write, (const char* text), {
    const value = UTF8ToString(text);
    if (!navigator.clipboard) {
        // Browsers offer navigator.clipboard only to secure pages (HTTPS or localhost), so its
        // absence is reported like a refused write.
        Module['orvaneClipboardFailed']('this page has no clipboard access');
        return;
    }
    navigator.clipboard.writeText(value).catch((error) => Module['orvaneClipboardFailed']("" + (error.message || error)));
});

void ClipboardFailed(const std::string& why) { DebugLog::Warning("The address could not be put on the clipboard: " + why); }

}

BrowserResult WebBrowser::_Show(const std::string& url, BrowserOptions)
{
    orvane_open_tab(url.c_str());
    return BrowserResult::Opened;
}

// Returns before the write is done; a refusal comes later through ClipboardFailed and reaches only
// the log, not the caller.
void WebClipboard::SetText(const std::string& text) { orvane_clipboard_write(text.c_str()); }

EMSCRIPTEN_BINDINGS(orvane_web_browser)
{
    emscripten::function("orvaneClipboardFailed", &ClipboardFailed);
}

}
