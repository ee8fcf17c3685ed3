#pragma once

#include "platform/backends/curl/curl_http_options.h"

#include <string>

namespace orvane {

// The certificates a client trusts when it has extra CAs. curl takes either a CA file or a blob, and a
// blob replaces the file, so the extra CAs are appended to the system bundle to trust both.
class CaBundle {
public:
    // Empty when there is nothing extra to trust: curl then uses the system store as built.
    // Problems (an unreadable file, text without a certificate) are logged and that part is left out.
    static std::string Build(const CurlHttpOptions& options);

    // Where the system bundle lives: curl's built-in CA file, or Debian's bundle when curl has none.
    static std::string SystemBundlePath();
};

}
