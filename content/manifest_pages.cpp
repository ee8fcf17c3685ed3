/*
 * Reads the paging counts of one entries response and joins several responses into a single JSON
 * document. ReadPage fills a ManifestPage, whose NextSkip gives the offset to request next or
 * nothing at the end. Merge passes the pages in order through AddPage, which gathers raw element
 * texts in one Merged, then writes the result by string concatenation. Elements are never decoded
 * and re-encoded, so their text arrives unchanged. The seen ids in Merged span the pages, and the
 * first copy of an element wins.
 */
#include "content/manifest_pages.h"

#include "content/manifest_reading.h"

#include <limits>
#include <unordered_set>

namespace orvane {

namespace {

using Reading = ManifestReading;

// A count of the collection: an integer, zero or more.
JsonStatus ReadCount(JsonValue& member, std::string_view name, std::int64_t& target)
{
    auto number = member.Integer();
    if (!number)
        return std::move(number).Failure().Within(name);
    // A negative count must stop here: SaturatingSum relies on a skip of zero or more, since MAX -
    // skip would overflow for a negative one.
    if (*number < 0)
        return JsonFailure { JsonError::NotAnInteger, std::string(name), "expected a count, found " + std::to_string(*number) };
    target = *number;
    return {};
}

// skip + count without wrapping around: a service near the top of the range ends the paging.
std::int64_t SaturatingSum(std::int64_t skip, std::size_t count)
{
    constexpr auto MAX = std::numeric_limits<std::int64_t>::max();
    // Compared before adding, because signed overflow is undefined behaviour. The result MAX is at
    // or above every possible total, so NextSkip then ends the paging.
    if (count > static_cast<std::size_t>(MAX - skip))
        return MAX;
    return skip + static_cast<std::int64_t>(count);
}

// The JSON texts of one array's elements.
JsonResult<std::vector<std::string_view>> ElementTexts(JsonValue& array, std::string_view name)
{
    if (auto status = Reading::ExpectKind(array, JsonKind::Array, name); !status)
        return std::move(status).Failure();
    std::vector<std::string_view> texts;
    auto walked = array.ForEachElement([&](JsonValue& element, std::size_t index) -> JsonStatus {
        // The views are only borrowed, so callers must copy them out while the response is still
        // open; AddPage and Linked::Add append them to strings at once.
        auto text = element.Text();
        if (!text)
            return std::move(text).Failure().Within(index).Within(name);
        texts.push_back(*text);
        return {};
    });
    if (!walked)
        return std::move(walked).Failure();
    return texts;
}

// A linked list of one kind, gathered over the pages without repeats.
struct Linked {
    bool present = false;
    std::string elements;
    std::unordered_set<std::string> ids;

    void Add(const std::vector<std::string_view>& texts)
    {
        // Set even for an empty list, so a page with "Asset":[] still gives the merged document an
        // empty Asset array.
        present = true;
        for (auto text : texts) {
            auto id = Reading::RawStringAt(text, { "sys", "id" });
            // An element without a readable sys.id cannot be compared, so it is kept each time it
            // appears.
            if (id && !ids.insert(*id).second)
                continue;
            if (!elements.empty())
                elements += ',';
            elements += text;
        }
    }
};

// What has been gathered so far. The element strings hold comma-separated JSON without the
// surrounding brackets, which Merge adds.
struct Merged {
    std::string sys;
    std::optional<std::int64_t> total;
    std::size_t itemCount = 0;
    std::string items;
    // Content published between two page requests shifts the later pages: an item may come twice.
    std::unordered_set<std::string> itemIds;
    Linked entries;
    Linked assets;
};

JsonStatus AddPage(std::string_view page, bool first, Merged& merged)
{
    auto response = Reading::Open(page);
    if (!response)
        return std::move(response).Failure();
    return Reading::WalkResponse(
        *response,
        [&](JsonValue& items) -> JsonStatus {
            auto texts = ElementTexts(items, "items");
            if (!texts)
                return std::move(texts).Failure();
            for (auto text : *texts) {
                auto id = Reading::RawStringAt(text, { "sys", "id" });
                if (id && !merged.itemIds.insert(*id).second)
                    continue;
                // Counted after the duplicate check, so itemCount equals the elements written and
                // also tells whether a comma is due.
                if (merged.itemCount++ > 0)
                    merged.items += ',';
                merged.items += text;
            }
            return {};
        },
        [&](std::string_view kind, JsonValue& list) -> JsonStatus {
            // Other kinds of linked records are left out of the merged document.
            if (kind != "Entry" && kind != "Asset")
                return {};
            auto texts = ElementTexts(list, kind);
            if (!texts)
                return std::move(texts).Failure();
            (kind == "Entry" ? merged.entries : merged.assets).Add(*texts);
            return {};
        },
        [&](std::string_view name, JsonValue& member) -> JsonStatus {
            // Only the first page supplies sys and total; a later page with a different total does
            // not change the result.
            if (!first)
                return {};
            if (name == "total") {
                merged.total.emplace();
                return ReadCount(member, "total", *merged.total);
            }
            if (name == "sys") {
                auto text = member.Text();
                if (!text)
                    return std::move(text).Failure().Within("sys");
                merged.sys = *text;
            }
            return {};
        });
}

}

std::optional<std::int64_t> ManifestPage::NextSkip() const
{
    if (ItemCount == 0)
        return std::nullopt;
    // Steps by the items received, not by the limit, so a short page leaves no gap. With total
    // 2500, skip 1000 and 1000 items give 2000; then skip 2000 and 500 items reach 2500, and there
    // is no next page.
    auto next = SaturatingSum(Skip, ItemCount);
    if (next >= Total)
        return std::nullopt;
    return next;
}

JsonResult<ManifestPage> ManifestPages::ReadPage(std::string_view body)
{
    auto response = Reading::Open(body);
    if (!response)
        return std::move(response).Failure();
    ManifestPage page;
    std::optional<std::int64_t> total;
    std::optional<std::int64_t> limit;
    auto walked = Reading::WalkResponse(
        *response,
        [&](JsonValue& items) -> JsonStatus {
            auto count = items.Count();
            if (!count)
                return std::move(count).Failure().Within("items");
            page.ItemCount = *count;
            return {};
        },
        [](std::string_view, JsonValue&) { return JsonStatus {}; },
        [&](std::string_view name, JsonValue& member) -> JsonStatus {
            if (name == "total")
                return ReadCount(member, name, total.emplace());
            if (name == "skip")
                return ReadCount(member, name, page.Skip);
            if (name == "limit")
                return ReadCount(member, name, limit.emplace());
            return {};
        });
    if (!walked)
        return std::move(walked).Failure();
    // Defaults wait until the walk is over because members may come in any order. Without a total,
    // skip 2000 and 300 items give 2300, which is exactly the next skip, so NextSkip reports the
    // last page.
    page.Total = total.value_or(SaturatingSum(page.Skip, page.ItemCount));
    page.Limit = limit.value_or(static_cast<std::int64_t>(page.ItemCount));
    return page;
}

JsonResult<std::string> ManifestPages::Merge(const std::vector<std::string>& pages)
{
    Merged merged;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        auto status = AddPage(pages[i], i == 0, merged);
        if (!status)
            return std::move(status).Failure().Within(i).Within("page");
    }
    std::string out = "{\"sys\":";
    // No sys text leaves a minimal one in its place, so an empty list of pages still yields a
    // valid document with no items.
    out += merged.sys.empty() ? std::string(R"({"type":"Array"})") : merged.sys;
    // The total is the service's claim, while the limit is what was kept: pages of 1000 and 500
    // items sharing one id, with a first total of 1500, give total 1500 and limit 1499.
    out += ",\"total\":" + std::to_string(merged.total.value_or(static_cast<std::int64_t>(merged.itemCount)));
    out += ",\"skip\":0,\"limit\":" + std::to_string(merged.itemCount);
    out += ",\"items\":[" + merged.items + "]";
    if (merged.entries.present || merged.assets.present) {
        out += ",\"includes\":{";
        if (merged.entries.present)
            out += "\"Entry\":[" + merged.entries.elements + "]";
        if (merged.assets.present)
            out += std::string(merged.entries.present ? "," : "") + "\"Asset\":[" + merged.assets.elements + "]";
        out += "}";
    }
    out += "}";
    return out;
}

}
