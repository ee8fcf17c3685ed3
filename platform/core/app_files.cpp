/*
 * Finds the folders of the app's own files by walking out from the running binary, with
 * environment variables taking precedence over what the walk finds.
 */
#include "platform/core/app_files.h"

#include "platform/core/atomic_file.h"

#include <cstdlib>
#include <string>
#include <system_error>

namespace orvane {

namespace {

bool IsFolder(const std::filesystem::path& path)
{
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

constexpr std::size_t MAX_MARKER_BYTES = 64 * 1024;

// The folder that holds assets/ and demo/, or empty.
std::filesystem::path FindRoot(const std::filesystem::path& binary)
{
    // For /opt/x/bin/orvane this looks at /opt/x/share/orvane first.
    auto folder = binary.parent_path();
    if (auto installed = folder.parent_path() / "share" / "orvane"; IsFolder(installed / "assets"))
        return installed;
    for (auto at = folder; !at.empty(); at = at.parent_path()) {
        // A path on one line; the walk reaches folders of every user, so the read is the safe one.
        if (std::string marker; AtomicFile::Read((at / AppFiles::BUILD_TREE_MARKER).string(), marker, MAX_MARKER_BYTES)) {
            // Without a line break find gives npos, and substr then takes the whole text. A marker
            // whose folder has no assets does not end the walk.
            auto source = marker.substr(0, marker.find('\n'));
            if (IsFolder(std::filesystem::path(source) / "assets"))
                return source;
        }
        // The parent of the root is the root itself, so the loop would never end without this.
        if (at == at.parent_path())
            break;
    }
    return {};
}

}

std::filesystem::path AppFiles::Program()
{
    std::error_code error;
    auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : program;
}

AppFiles AppFiles::Locate() { return LocateFrom(Program()); }

AppFiles AppFiles::LocateFrom(const std::filesystem::path& binary)
{
    AppFiles files;
    const char* assets = std::getenv("ORVANE_ASSETS_DIR");
    const char* demo = std::getenv("ORVANE_DEMO_DIR");
    // The search is skipped only when both variables are set and not empty; with one set, the
    // other folder still comes from the search.
    if (!(assets && *assets && demo && *demo)) {
        if (auto root = FindRoot(binary); !root.empty()) {
            files.assets = root / "assets";
            files.demo = root / "demo";
        }
    }
    if (assets && *assets)
        files.assets = assets;
    if (demo && *demo)
        files.demo = demo;
    return files;
}

}
