#pragma once

#include <nlohmann/json.hpp>

#include <ctime>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace orvane {

// Objects keep their members in the order they were written, as the service sends them back.
using SpaceJson = nlohmann::ordered_json;

// A binary file of a space, served at /assets/<name>.
struct SpaceFile {
    std::string bytes;
    std::time_t modified = 0;
};

// One content space: its settings, entries, assets and files, as the service serves them. Read from
// a space folder (format in tools/content-service/README.md) or made by SyntheticSpace.
class ContentSpace {
public:
    static constexpr const char* BASE_PLACEHOLDER = "{{base}}";

    std::string SpaceId;
    std::string AccessToken;
    std::vector<std::string> Environments { "master", "dev" };
    // Credentials the collect endpoint accepts; empty means the service's defaults.
    std::string FirebaseAppId;
    std::string ApiSecret;
    // In the order the service lists them. Asset urls may hold BASE_PLACEHOLDER.
    // The space's locales as the locales endpoint lists them ({"code","name","default","fallbackCode"}),
    // the default first. An entry's plain fields are in the default locale; its other locales' texts
    // are in a top-level member "localized": {"nb-NO": {"title": ...}}, which is never served.
    std::vector<SpaceJson> Locales;
    std::vector<SpaceJson> Entries;
    std::vector<SpaceJson> Assets;
    std::map<std::string, SpaceFile> Files;

    // Reads a space folder. Fails (none, with the reason in `error`) only when space.json is missing
    // or unusable; a bad entry, asset or file is skipped with a warning in the debug log.
    static std::optional<ContentSpace> Load(const std::filesystem::path& folder, std::string& error);

    // The content type id of an entry ("" when it has none).
    static std::string ContentTypeOf(const SpaceJson& entry);
    // The default locale's code.
    std::string DefaultLocale() const;
    // The locale of `code` and its fallbacks in order, ending at the default; empty for a code the
    // space does not have.
    std::vector<std::string> FallbackChain(const std::string& code) const;
    // `entry` as served in the locale whose chain is `chain`: each field from the first locale of
    // the chain that has it, sys.locale set to the chain's first code, "localized" dropped.
    static SpaceJson Localized(const SpaceJson& entry, const std::vector<std::string>& chain);
    // Whether `name` is a plain file name that may be served (no folders, no "..", no control characters).
    static bool IsPlainFileName(const std::string& name);
    // A content type by file extension, for serving files.
    static std::string MimeTypeFor(const std::string& name);

    // The assets with BASE_PLACEHOLDER replaced by `fileHost` ("//127.0.0.1:PORT") and the file's
    // size and content type filled in where missing.
    std::vector<SpaceJson> ResolvedAssets(const std::string& fileHost) const;
};

}
