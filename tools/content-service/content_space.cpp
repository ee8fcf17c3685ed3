#include "tools/content-service/content_space.h"

#include "platform/core/atomic_file.h"
#include "platform/core/log.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <set>

namespace orvane {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

namespace {

// In one go into a string of the file's size: the demo folder is read on the way to the app's first frame.
bool ReadFile(const fs::path& path, std::string& bytes)
{
    return static_cast<bool>(AtomicFile::Read(path.string(), bytes, std::numeric_limits<std::size_t>::max()));
}

std::time_t ModifiedTime(const fs::path& path)
{
    std::error_code failed;
    const auto written = fs::last_write_time(path, failed);
    if (failed)
        return std::time(nullptr);
    return std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(written));
}

std::vector<fs::path> JsonFilesIn(const fs::path& folder)
{
    std::vector<fs::path> paths;
    std::error_code failed;
    if (!fs::is_directory(folder, failed))
        return paths;
    for (const auto& item : fs::directory_iterator(folder, failed))
        if (item.is_regular_file() && item.path().extension() == ".json")
            paths.push_back(item.path());
    std::sort(paths.begin(), paths.end(), [](const fs::path& a, const fs::path& b) { return a.filename().string() < b.filename().string(); });
    return paths;
}

// Reads every object of one kind ("Entry" or "Asset") from a folder; bad files are skipped.
std::vector<json> ReadObjects(const fs::path& folder, const char* kind)
{
    std::vector<json> objects;
    std::set<std::string> ids;
    for (const fs::path& path : JsonFilesIn(folder)) {
        std::string text;
        if (!ReadFile(path, text)) {
            DebugLog::Warning("Content service: cannot read " + path.string() + "; skipped");
            continue;
        }
        json object = json::parse(text, nullptr, false);
        if (object.is_discarded() || !object.is_object() || !object.contains("sys") || !object["sys"].is_object()
            || !object["sys"].contains("id") || !object["sys"]["id"].is_string()) {
            DebugLog::Warning("Content service: " + path.string() + " is not a JSON object with sys.id; skipped");
            continue;
        }
        const std::string id = object["sys"]["id"].get<std::string>();
        if (!ids.insert(id).second) {
            DebugLog::Warning("Content service: " + path.string() + " repeats the id " + id + "; skipped");
            continue;
        }
        if (!object["sys"].contains("type"))
            object["sys"]["type"] = kind;
        objects.push_back(std::move(object));
    }
    return objects;
}

std::string StringMember(const json& object, const char* name)
{
    auto found = object.find(name);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string {};
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to)
{
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

}

std::optional<ContentSpace> ContentSpace::Load(const fs::path& folder, std::string& error)
{
    std::string text;
    if (!ReadFile(folder / "space.json", text)) {
        error = "cannot read " + (folder / "space.json").string();
        return std::nullopt;
    }
    const json settings = json::parse(text, nullptr, false);
    if (settings.is_discarded() || !settings.is_object()) {
        error = (folder / "space.json").string() + " is not a JSON object";
        return std::nullopt;
    }
    ContentSpace space;
    space.SpaceId = StringMember(settings, "spaceId");
    space.AccessToken = StringMember(settings, "accessToken");
    if (space.SpaceId.empty() || space.AccessToken.empty()) {
        error = (folder / "space.json").string() + " needs the strings spaceId and accessToken";
        return std::nullopt;
    }
    if (auto environments = settings.find("environments"); environments != settings.end()) {
        if (!environments->is_array()) {
            error = (folder / "space.json").string() + ": environments must be an array of names";
            return std::nullopt;
        }
        space.Environments.clear();
        for (const json& name : *environments)
            if (name.is_string())
                space.Environments.push_back(name.get<std::string>());
    }
    if (auto locales = settings.find("locales"); locales != settings.end() && locales->is_array())
        for (const json& locale : *locales)
            if (locale.is_object() && locale.contains("code") && locale["code"].is_string())
                space.Locales.push_back(locale);
    if (auto analytics = settings.find("analytics"); analytics != settings.end() && analytics->is_object()) {
        space.FirebaseAppId = StringMember(*analytics, "firebaseAppId");
        space.ApiSecret = StringMember(*analytics, "apiSecret");
    }
    space.Entries = ReadObjects(folder / "entries", "Entry");
    space.Assets = ReadObjects(folder / "assets", "Asset");

    std::error_code failed;
    if (fs::is_directory(folder / "files", failed)) {
        for (const auto& item : fs::directory_iterator(folder / "files", failed)) {
            const std::string name = item.path().filename().string();
            if (!item.is_regular_file() || !IsPlainFileName(name))
                continue;
            SpaceFile file;
            if (!ReadFile(item.path(), file.bytes)) {
                DebugLog::Warning("Content service: cannot read " + item.path().string() + "; skipped");
                continue;
            }
            file.modified = ModifiedTime(item.path());
            space.Files.emplace(name, std::move(file));
        }
    }
    return space;
}

std::string ContentSpace::ContentTypeOf(const json& entry)
{
    const json* id = &entry;
    for (const char* step : { "sys", "contentType", "sys", "id" }) {
        if (!id->is_object() || !id->contains(step))
            return {};
        id = &(*id)[step];
    }
    return id->is_string() ? id->get<std::string>() : std::string {};
}

bool ContentSpace::IsPlainFileName(const std::string& name)
{
    if (name.empty() || name == "." || name == ".." || name.size() > 255)
        return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        return c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
    });
}

std::string ContentSpace::MimeTypeFor(const std::string& name)
{
    static const std::map<std::string, std::string> TYPES = {
        { ".png", "image/png" }, { ".jpg", "image/jpeg" }, { ".jpeg", "image/jpeg" },
        { ".webp", "image/webp" }, { ".gif", "image/gif" }, { ".svg", "image/svg+xml" },
        { ".json", "application/json" }, { ".txt", "text/plain" }, { ".mp4", "video/mp4" },
    };
    std::string extension = fs::path(name).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    auto found = TYPES.find(extension);
    return found == TYPES.end() ? "application/octet-stream" : found->second;
}

std::vector<json> ContentSpace::ResolvedAssets(const std::string& fileHost) const
{
    std::vector<json> resolved;
    resolved.reserve(Assets.size());
    const std::string assetsPrefix = std::string(BASE_PLACEHOLDER) + "/assets/";
    for (json asset : Assets) {
        json* file = nullptr;
        if (asset.contains("fields") && asset["fields"].is_object() && asset["fields"].contains("file")
            && asset["fields"]["file"].is_object())
            file = &asset["fields"]["file"];
        if (file && file->contains("url") && (*file)["url"].is_string()) {
            std::string url = (*file)["url"].get<std::string>();
            const bool served = url.rfind(assetsPrefix, 0) == 0;
            const std::string name = served ? url.substr(assetsPrefix.size()) : std::string {};
            ReplaceAll(url, BASE_PLACEHOLDER, fileHost);
            (*file)["url"] = url;
            auto stored = Files.find(name);
            if (served && stored != Files.end()) {
                if (!file->contains("contentType"))
                    (*file)["contentType"] = MimeTypeFor(name);
                if (!file->contains("fileName"))
                    (*file)["fileName"] = name;
                json& details = (*file)["details"];
                if (!details.is_object())
                    details = json::object();
                if (!details.contains("size"))
                    details["size"] = stored->second.bytes.size();
            }
        }
        resolved.push_back(std::move(asset));
    }
    return resolved;
}

}

namespace orvane {

std::string ContentSpace::DefaultLocale() const
{
    for (const auto& locale : Locales)
        if (locale.value("default", false))
            return locale["code"].get<std::string>();
    return Locales.empty() ? std::string("en-US") : Locales.front()["code"].get<std::string>();
}

std::vector<std::string> ContentSpace::FallbackChain(const std::string& code) const
{
    std::vector<std::string> chain;
    for (std::string next = code; !next.empty() && std::find(chain.begin(), chain.end(), next) == chain.end();) {
        auto found = std::find_if(Locales.begin(), Locales.end(), [&](const SpaceJson& locale) { return locale["code"] == next; });
        if (found == Locales.end())
            break;
        chain.push_back(next);
        auto fallback = found->find("fallbackCode");
        next = fallback != found->end() && fallback->is_string() ? fallback->get<std::string>() : std::string();
    }
    if (chain.empty())
        return code == DefaultLocale() ? std::vector<std::string> { code } : chain;
    if (chain.back() != DefaultLocale())
        chain.push_back(DefaultLocale());
    return chain;
}

SpaceJson ContentSpace::Localized(const SpaceJson& entry, const std::vector<std::string>& chain)
{
    SpaceJson served = entry;
    served.erase("localized");
    if (chain.empty())
        return served;
    if (served.contains("sys") && served["sys"].is_object())
        served["sys"]["locale"] = chain.front();
    auto localized = entry.find("localized");
    if (localized == entry.end() || !localized->is_object() || !served.contains("fields"))
        return served;
    for (auto& [name, value] : served["fields"].items()) {
        for (const auto& code : chain) {
            auto texts = localized->find(code);
            if (texts != localized->end() && texts->is_object() && texts->contains(name)) {
                value = (*texts)[name];
                break;
            }
        }
    }
    return served;
}

}
