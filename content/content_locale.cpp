/*
 * Handles locale codes as plain text: takes one from the environment, reads those a space offers,
 * picks the best of them and puts it into a cache file's name. IsCode filters what FromEnvironment
 * and ParseLocales return, while Match and CacheFile use their arguments unchecked.
 */
#include "content/content_locale.h"

#include "platform/core/json/json.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace orvane {

namespace {

std::string Lower(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

std::string_view Language(std::string_view code) { return code.substr(0, code.find('-')); }

}

bool ContentLocale::IsCode(std::string_view text)
{
    return !text.empty() && text.size() <= 35 && std::isalpha(static_cast<unsigned char>(text.front()))
        && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isalnum(c) || c == '-'; });
}

std::string ContentLocale::FromEnvironment()
{
    for (const char* name : { "LC_ALL", "LC_MESSAGES", "LANG" }) {
        const char* value = std::getenv(name);
        // Unset and empty variables are passed over, but the first one with a value decides alone:
        // LC_ALL=C with LANG=nb_NO.UTF-8 gives empty.
        if (!value || !*value)
            continue;
        std::string code(value);
        code = code.substr(0, code.find_first_of(".@"));
        std::replace(code.begin(), code.end(), '_', '-');
        if (code == "C" || code == "POSIX" || !IsCode(code))
            return {};
        return code;
    }
    return {};
}

std::optional<std::vector<std::string>> ContentLocale::ParseLocales(std::string_view body)
{
    auto document = JsonDocument::Parse(body);
    if (!document)
        return std::nullopt;
    auto root = document->Root();
    if (!root)
        return std::nullopt;
    auto items = root->Member("items");
    if (!items)
        return std::nullopt;
    std::vector<std::string> codes;
    auto status = items->ForEachElement([&](JsonValue& item, std::size_t) {
        if (auto code = item.RawStringAt({ "code" }); code && IsCode(*code))
            codes.emplace_back(*code);
    });
    // A failure in the walk or at Finish drops the codes already gathered, so a partly read list
    // is not returned.
    if (!status || !document->Finish())
        return std::nullopt;
    return codes;
}

std::string ContentLocale::Match(std::string_view wanted, const std::vector<std::string>& spaceCodes)
{
    for (const auto& code : spaceCodes)
        if (Lower(code) == Lower(wanted))
            return code;
    // A second pass, so that list order cannot beat an exact match: "en-GB" among "en-US", "en-GB"
    // gives "en-GB".
    for (const auto& code : spaceCodes)
        if (Lower(Language(code)) == Lower(Language(wanted)))
            return code;
    return {};
}

std::string ContentLocale::CacheFile(std::string_view file, std::string_view locale)
{
    if (locale.empty())
        return std::string(file);
    // `file` must contain a dot: with npos the last substr would throw.
    auto dot = file.rfind('.');
    return std::string(file.substr(0, dot)) + "." + std::string(locale) + std::string(file.substr(dot));
}

}
