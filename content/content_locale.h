#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// The locale the entries requests ask for, and where the cache of each locale lives.
class ContentLocale {
public:
    static constexpr std::string_view AUTO = "auto";
    static constexpr std::string_view LOCALES_FILE = "/locales.txt";

    // A code as the delivery API spells them: letters, digits and '-', a letter first ("nb-NO").
    // Nothing else ever reaches an address or a file name.
    static bool IsCode(std::string_view text);
    // The system's language from LC_ALL, LC_MESSAGES or LANG ("nb_NO.UTF-8" gives "nb-NO"); empty
    // for none, "C" and "POSIX".
    static std::string FromEnvironment();
    // The codes of a locales answer's items; none when the body is not one.
    static std::optional<std::vector<std::string>> ParseLocales(std::string_view body);
    // The space's code for `wanted`: the same code (any case), else the first of the same language;
    // empty when the space has neither.
    static std::string Match(std::string_view wanted, const std::vector<std::string>& spaceCodes);
    // A cache file of a locale: "/manifest.txt" for the default, "/manifest.nb-NO.txt" for nb-NO, so
    // a change of locale is a cache miss and no cache ever mixes two.
    static std::string CacheFile(std::string_view file, std::string_view locale);
};

}
