/*
 * Keeps the configuration as text values under a fixed set of keys and fills it from built-in
 * defaults, a config file, single assignments and the environment. Each source goes through Set,
 * which refuses unknown keys and overwrites what was there, so the source applied last wins and
 * the caller's order decides precedence. Values are not checked for form here; whoever reads one
 * must parse it. Problems in files and assignments come back as message texts, with nullopt for
 * success.
 */
#include "platform/core/settings.h"

#include "platform/core/atomic_file.h"
#include "platform/core/texture_cache.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#ifndef ORVANE_DEFAULT_CONTENT_BASE_URL
// A build can define this macro, like those below, to put in its own default; Defaults reads them.
#define ORVANE_DEFAULT_CONTENT_BASE_URL ""
#endif
#ifndef ORVANE_DEFAULT_CONTENT_SPACE_ID
#define ORVANE_DEFAULT_CONTENT_SPACE_ID ""
#endif
#ifndef ORVANE_DEFAULT_CONTENT_ACCESS_TOKEN
#define ORVANE_DEFAULT_CONTENT_ACCESS_TOKEN ""
#endif
#ifndef ORVANE_DEFAULT_FILM_WEBSITE_URL
#define ORVANE_DEFAULT_FILM_WEBSITE_URL "https://www.orvane-film.com/"
#endif
#ifndef ORVANE_DEFAULT_FILM_TRAILER_URL
#define ORVANE_DEFAULT_FILM_TRAILER_URL "https://www.youtube.com/watch?v=orvaneTrail"
#endif
#ifndef ORVANE_DEFAULT_CONNECTIVITY_URL
#define ORVANE_DEFAULT_CONNECTIVITY_URL "https://www.contentful.com"
#endif

namespace orvane {

namespace {

// A config file is a few dozen lines; one far larger is not a config file.
constexpr std::size_t MAX_CONFIG_FILE_BYTES = 1024 * 1024;

// Blanks inside the text stay: " a b " becomes "a b". Text of nothing but blanks gives an empty
// string.
std::string Trim(std::string_view text)
{
    auto begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string_view::npos)
        return {};
    auto end = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(begin, end - begin + 1));
}

}

// Set accepts only what is listed here, and the environment lookup, the secrets and the error text
// all walk this list in its order. A new key needs its place here, a line in Meaning and, if it is
// confidential, one in IsSecret.
const std::vector<std::string_view>& Settings::KnownKeys()
{
    static const std::vector<std::string_view> keys {
        CONTENT_BASE_URL, CONTENT_SPACE_ID, CONTENT_ACCESS_TOKEN, CONTENT_LOCALE, CONTENT_SNAPSHOT, TLS_CA_FILE, CONNECTIVITY_URL,
        ANALYTICS_ENDPOINT, ANALYTICS_FIREBASE_APP_ID, ANALYTICS_API_SECRET, FILM_WEBSITE_URL,
        FILM_TRAILER_URL, GALLERY_MEMORY_MIB,
    };
    return keys;
}

std::string_view Settings::Meaning(std::string_view key)
{
    static const std::map<std::string_view, std::string_view> meanings {
        { CONTENT_BASE_URL, "the content service's https address; empty: the built-in demo content service" },
        { CONTENT_SPACE_ID, "the Contentful space whose entries the app shows" },
        { CONTENT_ACCESS_TOKEN, "the space's Content Delivery API access token (a secret)" },
        { CONTENT_LOCALE, "the language of the texts: a locale code of the space, or auto (from LANG and LC_MESSAGES); empty: the space's default" },
        { CONTENT_SNAPSHOT, "a content snapshot folder (orvane --snapshot) that seeds a data folder without a cache" },
        { TLS_CA_FILE, "a PEM file of extra certificate authorities to trust for HTTPS" },
        { CONNECTIVITY_URL, "the address the app reaches to tell whether it is online" },
        { ANALYTICS_ENDPOINT, "the GA4 Measurement Protocol address; empty: no reports are sent" },
        { ANALYTICS_FIREBASE_APP_ID, "the Firebase app identifier of the analytics stream" },
        { ANALYTICS_API_SECRET, "the Measurement Protocol API secret of that stream (a secret)" },
        { FILM_WEBSITE_URL, "the film's website, opened from the About section" },
        { FILM_TRAILER_URL, "the film's trailer, played in the About section" },
        { GALLERY_MEMORY_MIB, "MiB of decoded gallery pictures kept in memory" },
    };
    auto it = meanings.find(key);
    // An unknown key gives an empty view; find is used because the table is const and must not
    // grow on a lookup.
    return it == meanings.end() ? std::string_view() : it->second;
}

// Secrets gathers just the keys named here, so a confidential key left out would be missing from
// its result.
bool Settings::IsSecret(std::string_view key) { return key == CONTENT_ACCESS_TOKEN || key == ANALYTICS_API_SECRET; }

bool Settings::IsKnownKey(std::string_view key)
{
    auto& keys = KnownKeys();
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// A key "a.b" is read from ORVANE_A_B. Keys that differ only in case, or in a dot against an
// underscore, would share one variable.
std::string Settings::EnvironmentName(std::string_view key)
{
    std::string name = "ORVANE_";
    for (char c : key)
        name += c == '.' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

// Keys without a line here are left unset, and Get returns an empty string for them.
Settings Settings::Defaults()
{
    Settings settings;
    settings.Set(CONTENT_BASE_URL, ORVANE_DEFAULT_CONTENT_BASE_URL);
    settings.Set(CONTENT_SPACE_ID, ORVANE_DEFAULT_CONTENT_SPACE_ID);
    settings.Set(CONTENT_ACCESS_TOKEN, ORVANE_DEFAULT_CONTENT_ACCESS_TOKEN);
    settings.Set(CONNECTIVITY_URL, ORVANE_DEFAULT_CONNECTIVITY_URL);
    settings.Set(FILM_WEBSITE_URL, ORVANE_DEFAULT_FILM_WEBSITE_URL);
    settings.Set(FILM_TRAILER_URL, ORVANE_DEFAULT_FILM_TRAILER_URL);
    // The shift by 20 turns bytes into whole MiB, dropping any remainder: 67108864 bytes give 64.
    settings.Set(GALLERY_MEMORY_MIB, std::to_string(TextureCache::DEFAULT_BUDGET_BYTES >> 20));
    return settings;
}

bool Settings::Set(std::string_view key, std::string value)
{
    // Checked before storing, so a mistyped key leaves the map untouched.
    if (!IsKnownKey(key))
        return false;
    _Values[std::string(key)] = std::move(value);
    return true;
}

std::optional<std::string> Settings::SetFromAssignment(std::string_view assignment)
{
    // Splits at the first equals sign only, so a value may hold more of them: "key = x?v=1" gives
    // the value "x?v=1".
    auto equals = assignment.find('=');
    if (equals == std::string_view::npos)
        return "setting '" + std::string(assignment) + "' is not of the form key=value";
    auto key = Trim(assignment.substr(0, equals));
    // Nothing after the equals sign still counts as a value: it stores an empty text over the
    // earlier one.
    if (!Set(key, Trim(assignment.substr(equals + 1)))) {
        std::string known;
        for (auto k : KnownKeys())
            known += (known.empty() ? "" : ", ") + std::string(k);
        return "unknown setting '" + key + "' (known settings: " + known + ")";
    }
    return std::nullopt;
}

void Settings::ApplyEnvironment()
{
    for (auto key : KnownKeys()) {
        // An unset variable gives null and leaves the earlier value alone; one that is set but
        // empty overwrites it. The value is taken as it is, without the trimming that assignments
        // get.
        if (const char* value = std::getenv(EnvironmentName(key).c_str()))
            Set(key, value);
    }
}

std::optional<std::string> Settings::ApplyFile(const std::string& path)
{
    std::error_code error;
    // The error_code form does not throw; a path that does not exist is simply no folder and goes
    // on to Read, whose status is reported.
    if (std::filesystem::is_directory(path, error))
        return "the config file " + path + " is a folder, not a file";
    std::string text;
    if (auto status = AtomicFile::Read(path, text, MAX_CONFIG_FILE_BYTES); !status)
        return "the config file cannot be read: " + status.Detail;
    std::istringstream file(text);
    std::string line;
    int number = 0;
    while (std::getline(file, line)) {
        // Blank and comment lines count too, so the number in a message matches what an editor
        // shows.
        ++number;
        // Also removes the carriage return that getline leaves on files with CRLF line ends.
        auto text = Trim(line);
        // A # starts a comment only as the first character of the trimmed line; after a value it
        // is part of the value.
        if (text.empty() || text[0] == '#')
            continue;
        // Stops at the first bad line, but the settings from the lines above it stay applied.
        if (auto error = SetFromAssignment(text))
            return path + ":" + std::to_string(number) + ": " + *error;
    }
    return std::nullopt;
}

std::string Settings::Get(std::string_view key) const
{
    auto it = _Values.find(key);
    // A key never set and one set to empty text look the same to the caller.
    return it == _Values.end() ? std::string() : it->second;
}

std::vector<std::string> Settings::Secrets() const
{
    // Holds copies taken now; a secret set afterwards is not among them, so ask again once all
    // sources have been applied.
    std::vector<std::string> secrets;
    for (auto key : KnownKeys())
        if (IsSecret(key) && Has(key))
            secrets.push_back(Get(key));
    return secrets;
}

}
