/*
 * Checks the parameters of an entries request and answers it with one page of a space's entries
 * plus what they link to. EntriesQuery::Parse comes first and turns down numbers out of range. The
 * constructor takes over the entries and assets and maps their ids to positions; Page filters by
 * content type, cuts out the page and follows links through those maps. Page changes none of this
 * stored state.
 */
#include "tools/content-service/entries_index.h"

#include "tools/content-service/content_space.h"

#include <charconv>
#include <set>
#include <tuple>

namespace orvane {

using json = nlohmann::ordered_json;

namespace {

// Leaves `value` alone when the parameter is absent, so the caller's default stands. The whole
// text must be digits: from_chars accepts no leading space or plus, and no minus for an unsigned
// type, and the end check turns down "12abc". A number too large for size_t fails too.
bool ReadNumber(const std::multimap<std::string, std::string>& parameters, const char* name, std::size_t& value)
{
    auto found = parameters.find(name);
    if (found == parameters.end())
        return true;
    const std::string& text = found->second;
    std::size_t parsed = 0;
    auto [end, failed] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (failed != std::errc() || end != text.data() + text.size() || text.empty())
        return false;
    value = parsed;
    return true;
}

// Ordered by type and then id, so a std::set keeps the entry "a" and the asset "a" apart.
struct Link {
    std::string linkType;
    std::string id;
    bool operator<(const Link& other) const { return std::tie(linkType, id) < std::tie(other.linkType, other.id); }
};

// Every Entry and Asset link anywhere inside `value`, in document order.
void CollectLinks(const json& value, std::vector<Link>& links)
{
    if (value.is_array()) {
        for (const json& element : value)
            CollectLinks(element, links);
        return;
    }
    if (!value.is_object())
        return;
    auto sys = value.find("sys");
    if (sys != value.end() && sys->is_object() && sys->value("type", "") == "Link") {
        const std::string linkType = sys->value("linkType", "");
        auto id = sys->find("id");
        if ((linkType == "Entry" || linkType == "Asset") && id != sys->end() && id->is_string())
            links.push_back({ linkType, id->get<std::string>() });
        // A link is a leaf: nothing under it is searched, and links of other types are dropped
        // here.
        return;
    }
    for (const auto& [name, member] : value.items())
        CollectLinks(member, links);
}

std::vector<Link> LinksOf(const json& object)
{
    std::vector<Link> links;
    if (auto fields = object.find("fields"); fields != object.end())
        CollectLinks(*fields, links);
    return links;
}

std::string IdOf(const json& object)
{
    auto sys = object.find("sys");
    if (sys == object.end() || !sys->is_object())
        return {};
    auto id = sys->find("id");
    return id != sys->end() && id->is_string() ? id->get<std::string>() : std::string {};
}

}

std::optional<EntriesQuery> EntriesQuery::Parse(const std::multimap<std::string, std::string>& parameters, std::string& error)
{
    EntriesQuery query;
    // An empty content_type still counts as given and matches entries that have no content type.
    if (auto found = parameters.find("content_type"); found != parameters.end())
        query.contentType = found->second;
    std::size_t include = DEFAULT_INCLUDE;
    if (!ReadNumber(parameters, "skip", query.skip)) {
        error = "skip must be a non-negative whole number";
        return std::nullopt;
    }
    if (!ReadNumber(parameters, "limit", query.limit) || query.limit > MAX_LIMIT) {
        error = "limit must be a whole number from 0 to " + std::to_string(MAX_LIMIT);
        return std::nullopt;
    }
    if (!ReadNumber(parameters, "include", include) || include > static_cast<std::size_t>(MAX_INCLUDE)) {
        error = "include must be a whole number from 0 to " + std::to_string(MAX_INCLUDE);
        return std::nullopt;
    }
    query.include = static_cast<int>(include);
    return query;
}

// The maps hold positions in the member vectors. emplace keeps the first of several objects with
// the same id, so a link resolves to the earliest one.
EntriesIndex::EntriesIndex(std::vector<json> entries, std::vector<json> assets)
    : _Entries(std::move(entries))
    , _Assets(std::move(assets))
{
    for (std::size_t i = 0; i < _Entries.size(); ++i)
        _EntryById.emplace(IdOf(_Entries[i]), i);
    for (std::size_t i = 0; i < _Assets.size(); ++i)
        _AssetById.emplace(IdOf(_Assets[i]), i);
}

json EntriesIndex::Page(const EntriesQuery& query) const
{
    std::vector<const json*> matching;
    for (const json& entry : _Entries)
        if (!query.contentType || ContentSpace::ContentTypeOf(entry) == *query.contentType)
            matching.push_back(&entry);

    json items = json::array();
    std::set<std::string> listed;
    // Comparing i - skip with the limit avoids the overflow that skip + limit could have. With 5
    // matches, skip 3 and limit 10, the page holds positions 3 and 4 while total stays 5.
    for (std::size_t i = query.skip; i < matching.size() && i - query.skip < query.limit; ++i) {
        items.push_back(*matching[i]);
        listed.insert(IdOf(*matching[i]));
    }

    // Breadth first, one level per `include`: what the page's items link to, then what those link to.
    json includedEntries = json::array();
    json includedAssets = json::array();
    json errors = json::array();
    std::set<Link> seen;
    std::vector<const json*> level;
    // These pointers reach into `items`, which must not grow or be moved until the walk is over.
    for (const json& item : items)
        level.push_back(&item);
    for (int depth = 0; depth < query.include && !level.empty(); ++depth) {
        std::vector<const json*> next;
        for (const json* source : level) {
            for (const Link& link : LinksOf(*source)) {
                // Marked before it is resolved, so a cycle such as A to B to A ends and a missing
                // target is reported once.
                if (!seen.insert(link).second)
                    continue;
                const bool isEntry = link.linkType == "Entry";
                // An entry on the page is not repeated in includes; its own links are followed
                // from the first level anyway.
                if (isEntry && listed.count(link.id))
                    continue;
                const auto& byId = isEntry ? _EntryById : _AssetById;
                auto found = byId.find(link.id);
                if (found == byId.end()) {
                    errors.push_back({
                        { "sys", { { "id", "notResolvable" }, { "type", "error" } } },
                        { "details", { { "type", "Link" }, { "linkType", link.linkType }, { "id", link.id } } },
                    });
                    continue;
                }
                const json& target = isEntry ? _Entries[found->second] : _Assets[found->second];
                (isEntry ? includedEntries : includedAssets).push_back(target);
                // Points at the stored object, not at its copy in the included array, which may
                // move as that array grows.
                next.push_back(&target);
            }
        }
        level = std::move(next);
    }

    json page = {
        { "sys", { { "type", "Array" } } },
        { "total", matching.size() },
        { "skip", query.skip },
        { "limit", query.limit },
        { "items", std::move(items) },
        { "includes", { { "Entry", std::move(includedEntries) }, { "Asset", std::move(includedAssets) } } },
    };
    if (!errors.empty())
        page["errors"] = std::move(errors);
    return page;
}

}
