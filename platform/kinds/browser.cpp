/*
 * Lets only http and https addresses through to the browser window. Open asks IsWebAddress first
 * and calls the derived class's _Show only when it agrees; a refused address is logged instead.
 */
#include "platform/kinds/browser.h"

#include "platform/core/log.h"

#include <algorithm>
#include <cctype>

namespace orvane {

namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size()
        && std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               // tolower is undefined for negative values, which a plain char above 127 can have,
               // hence the casts.
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

}

bool Browser::IsWebAddress(std::string_view url)
{
    for (std::string_view scheme : { std::string_view("http://"), std::string_view("https://") }) {
        if (!StartsWithNoCase(url, scheme))
            continue;
        auto rest = url.substr(scheme.size());
        // A host must follow; control characters and spaces never belong in an address.
        bool clean = std::none_of(rest.begin(), rest.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; });
        return !rest.empty() && rest.front() != '/' && clean;
    }
    return false;
}

BrowserResult Browser::Open(const std::string& url, BrowserOptions options)
{
    if (!IsWebAddress(url)) {
        DebugLog::Warning("Browser: not a web address, not opened: " + url);
        return BrowserResult::NotWebAddress;
    }
    // Whatever else _Show returns becomes NoBrowser, so NotWebAddress comes only from the check
    // above.
    return _Show(url, options) == BrowserResult::Opened ? BrowserResult::Opened : BrowserResult::NoBrowser;
}

}
