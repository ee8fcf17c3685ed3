#pragma once

#include "platform/core/json/json.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// Where one page of an entries response stands in the whole collection.
struct ManifestPage {
    std::int64_t Total = 0;
    std::int64_t Skip = 0;
    std::int64_t Limit = 0;
    std::size_t ItemCount = 0;

    // The `skip` of the page after this one, or nothing when this page is the last. A page without
    // items is the last, whatever `total` says, so a service that miscounts cannot loop the load;
    // so is a page whose next skip would pass the largest count.
    std::optional<std::int64_t> NextSkip() const;
};

// The service answers at most `limit` entries per request. When a manifest has more, the
// remaining pages are requested and merged into one document of the same shape, which is then
// parsed and saved like a single response.
class ManifestPages {
public:
    // `total`, `skip`, `limit` and the number of `items` of one page. A missing `total` counts
    // only this page, a missing `skip` is 0, a missing `limit` is the number of items. Fails when
    // the body is not a whole JSON object with an `items` array, or a count is not an integer of
    // zero or more.
    static JsonResult<ManifestPage> ReadPage(std::string_view body);

    // One document from the pages, in order:
    //   {"sys":<first page's sys>,"total":T,"skip":0,"limit":N,"items":[...],"includes":{"Entry":[...],"Asset":[...]}}
    // with every page's items, an item that an earlier page already had (the same sys.id) kept once,
    // T the first page's total (else N) and N the number of items. The linked
    // entries and assets are concatenated, and one that an earlier page already linked (the same
    // sys.id) is kept once. `Entry` and `Asset` (and so
    // `includes`) appear when some page had them. Members
    // are written as they stand in the pages. Fails, naming the page, when a page is not usable.
    static JsonResult<std::string> Merge(const std::vector<std::string>& pages);
};

}
