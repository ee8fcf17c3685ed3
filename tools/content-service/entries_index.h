#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace orvane {

// The query of the entries endpoint, as far as the service understands it.
struct EntriesQuery {
    static constexpr std::size_t DEFAULT_LIMIT = 100;
    static constexpr std::size_t MAX_LIMIT = 1000;
    static constexpr int DEFAULT_INCLUDE = 1;
    static constexpr int MAX_INCLUDE = 10;

    std::optional<std::string> contentType;
    std::size_t skip = 0;
    std::size_t limit = DEFAULT_LIMIT;
    int include = DEFAULT_INCLUDE;

    // None (with the reason in `error`) for a skip, limit or include that is not a number in range.
    static std::optional<EntriesQuery> Parse(const std::multimap<std::string, std::string>& parameters, std::string& error);
};

// Answers entries queries from a space's entries and (resolved) assets: the page of items of a
// content type, and in `includes` what those items link to.
class EntriesIndex {
public:
    EntriesIndex(std::vector<nlohmann::ordered_json> entries, std::vector<nlohmann::ordered_json> assets);

    // {"sys":{"type":"Array"},"total","skip","limit","items","includes":{"Entry","Asset"}[,"errors"]}
    nlohmann::ordered_json Page(const EntriesQuery& query) const;

private:
    std::vector<nlohmann::ordered_json> _Entries;
    std::vector<nlohmann::ordered_json> _Assets;
    std::map<std::string, std::size_t> _EntryById;
    std::map<std::string, std::size_t> _AssetById;
};

}
