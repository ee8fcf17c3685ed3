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
    std::vector<SpaceJson> Entries;
    std::vector<SpaceJson> Assets;
    std::map<std::string, SpaceFile> Files;

    // Reads a space folder. Fails (none, with the reason in `error`) only when space.json is missing
    // or unusable; a bad entry, asset or file is skipped with a warning in the debug log.
    static std::optional<ContentSpace> Load(const std::filesystem::path& folder, std::string& error);

    // The content type id of an entry ("" when it has none).
    static std::string ContentTypeOf(const SpaceJson& entry);
    // Whether `name` is a plain file name that may be served (no folders, no "..", no control characters).
    static bool IsPlainFileName(const std::string& name);
    // A content type by file extension, for serving files.
    static std::string MimeTypeFor(const std::string& name);

    // The assets with BASE_PLACEHOLDER replaced by `fileHost` ("//127.0.0.1:PORT") and the file's
    // size and content type filled in where missing.
    std::vector<SpaceJson> ResolvedAssets(const std::string& fileHost) const;
};

}
