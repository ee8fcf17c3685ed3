#pragma once

#include "platform/core/settings.h"

#include <string_view>

namespace orvane {

// The site's settings file beside its page (settings.json): one JSON object of known keys with
// string values, for example
//   { "content.base_url": "https://cdn.contentful.com", "content.space_id": "...",
//     "content.access_token": "...", "content.locale": "nb-NO" }
// A Content Delivery token is read-only and public by design; the analytics API secret is not, so
// a site never carries it: the key is refused (the relay at analytics.endpoint adds it). Bad input
// (not JSON, an unknown key, a value that is not a string) is logged and left out; the rest applies.
void ApplySiteSettings(std::string_view json, Settings& settings);

}
