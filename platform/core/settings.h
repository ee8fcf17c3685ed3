#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// The app's configuration: build-time defaults, then a config file, then ORVANE_* environment
// variables, then --set key=value, each overriding the one before. Only the known keys exist.
class Settings {
public:
    static constexpr std::string_view CONTENT_BASE_URL = "content.base_url";
    static constexpr std::string_view CONTENT_SPACE_ID = "content.space_id";
    static constexpr std::string_view CONTENT_ACCESS_TOKEN = "content.access_token";
    // A language code of the space ("nb-NO"), or "auto" for the system's; empty: the space's default.
    static constexpr std::string_view CONTENT_LOCALE = "content.locale";
    // A content snapshot folder that seeds a data folder without a cache.
    static constexpr std::string_view CONTENT_SNAPSHOT = "content.snapshot";
    static constexpr std::string_view TLS_CA_FILE = "tls.ca_file";
    static constexpr std::string_view CONNECTIVITY_URL = "connectivity.url";
    static constexpr std::string_view ANALYTICS_ENDPOINT = "analytics.endpoint";
    static constexpr std::string_view ANALYTICS_FIREBASE_APP_ID = "analytics.firebase_app_id";
    static constexpr std::string_view ANALYTICS_API_SECRET = "analytics.api_secret";
    static constexpr std::string_view FILM_WEBSITE_URL = "film.website_url";
    static constexpr std::string_view FILM_TRAILER_URL = "film.trailer_url";
    // Mebibytes of decoded gallery pictures kept in memory (default 96, sized for a phone).
    static constexpr std::string_view GALLERY_MEMORY_MIB = "gallery.memory_mib";

    static const std::vector<std::string_view>& KnownKeys();
    static bool IsKnownKey(std::string_view key);
    // What a known key sets, in a few words, for --help.
    static std::string_view Meaning(std::string_view key);
    // Whether a key holds a secret, whose value is never shown.
    static bool IsSecret(std::string_view key);
    // "content.base_url" -> "ORVANE_CONTENT_BASE_URL"
    static std::string EnvironmentName(std::string_view key);

    // The build-time defaults only.
    static Settings Defaults();

    // Sets a known key; false (and the value untouched) for an unknown one.
    bool Set(std::string_view key, std::string value);
    // Parses "key=value"; on failure returns the message to show the user.
    std::optional<std::string> SetFromAssignment(std::string_view assignment);
    // Reads ORVANE_* variables of the process environment for every known key.
    void ApplyEnvironment();
    // Reads a file of "key = value" lines ('#' starts a comment); returns an error message or none
    // (a folder, an unreadable file or a bad line is an error, naming the file).
    std::optional<std::string> ApplyFile(const std::string& path);

    std::string Get(std::string_view key) const;
    bool Has(std::string_view key) const { return !Get(key).empty(); }

    // The values that must never be shown: the access token and the analytics secret.
    std::vector<std::string> Secrets() const;

private:
    std::map<std::string, std::string, std::less<>> _Values;
};

}
