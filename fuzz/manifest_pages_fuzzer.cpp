// The paging of entries responses. The input is one or more pages separated by the byte 0x1E (which
// JSON text cannot hold outside a string). Each page is read alone, then all are merged; a merged
// document must read back as one page holding every item, or the load would lose entries.

#include "content/manifest_pages.h"
#include "fuzz/fuzz_support.h"

#include <string>
#include <vector>

using namespace orvane;

ORVANE_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    std::string_view input = fuzz::Bytes(data, size);
    std::vector<std::string> pages;
    for (;;) {
        auto cut = input.find('\x1e');
        pages.emplace_back(input.substr(0, cut));
        if (cut == std::string_view::npos)
            break;
        input.remove_prefix(cut + 1);
    }
    if (pages.size() > 8)
        return 0;

    for (const auto& body : pages) {
        auto page = ManifestPages::ReadPage(body);
        if (!page)
            continue;
        auto next = page->NextSkip();
        fuzz::Check(page->ItemCount > 0 || !next, "a page without items is the last");
        fuzz::Check(!next || *next > page->Skip, "the next page starts after this one");
    }

    auto merged = ManifestPages::Merge(pages);
    if (!merged) {
        fuzz::Check(!merged.Failure().Text().empty(), "a refused merge names its reason");
        return 0;
    }
    auto whole = ManifestPages::ReadPage(*merged);
    fuzz::Check(whole.Ok(), "the merged document reads as a page");
    fuzz::Check(whole->Skip == 0 && whole->Limit == static_cast<std::int64_t>(whole->ItemCount),
        "the merged page starts at 0 and holds its own limit");
    auto again = ManifestPages::Merge({ *merged });
    fuzz::Check(again.Ok(), "the merged document merges again");
    return 0;
}
