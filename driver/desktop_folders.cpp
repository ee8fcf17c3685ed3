#include "driver/desktop_folders.h"

#include "platform/backends/image_loading/image_disk_cache.h"
#include "driver/log_file.h"

#include <cstdlib>
#include <sys/stat.h>

namespace orvane {

namespace fs = std::filesystem;

namespace {

// $NAME when it is an absolute path (the base directory rules ignore a relative one), else
// $HOME/fallback; the temporary folder when neither is known.
fs::path BaseFolder(const char* name, const char* fallback)
{
    if (const char* value = std::getenv(name); value && value[0] == '/')
        return value;
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return fs::path(home) / fallback;
    return fs::temp_directory_path();
}

std::string Problem(const fs::path& path, const std::error_code& error) { return path.string() + ": " + error.message(); }

void MakePrivateFolder(const fs::path& folder, std::vector<std::string>& problems)
{
    std::error_code error;
    if (fs::is_directory(folder, error))
        return;
    fs::create_directories(folder, error);
    if (error || ::chmod(folder.c_str(), 0700) != 0)
        problems.push_back("cannot create " + Problem(folder, error));
}

// Moves `from` to `to` unless `to` is there; across file systems by a copy that is removed only
// once complete.
void MoveFile(const fs::path& from, const fs::path& to, std::vector<std::string>& problems)
{
    std::error_code error;
    if (fs::exists(to, error) || !fs::is_regular_file(from, error))
        return;
    fs::rename(from, to, error);
    if (!error)
        return;
    if (fs::copy_file(from, to, error) && !error)
        fs::remove(from, error);
    else
        problems.push_back("cannot move " + from.string() + " to " + Problem(to, error));
}

}

DesktopFolders DesktopFolders::FromEnvironment()
{
    return { BaseFolder("XDG_DATA_HOME", ".local/share") / "Orvane", BaseFolder("XDG_CACHE_HOME", ".cache") / "orvane",
        BaseFolder("XDG_STATE_HOME", ".local/state") / "orvane" };
}

DesktopFolders DesktopFolders::AllIn(const fs::path& folder) { return { folder, folder, folder }; }

fs::path DesktopFolders::ConfigFile() { return BaseFolder("XDG_CONFIG_HOME", ".config") / "orvane" / CONFIG_FILE; }

std::vector<std::string> DesktopFolders::MoveEarlierFiles() const
{
    std::vector<std::string> problems;
    MakePrivateFolder(cache, problems);
    MakePrivateFolder(state, problems);
    if (!problems.empty())
        return problems;
    if (cache != data) {
        const auto from = ImageDiskCache::FolderIn(data);
        const auto to = ImageDiskCache::FolderIn(cache);
        std::error_code error;
        if (fs::is_directory(from, error)) {
            MakePrivateFolder(to, problems);
            for (fs::directory_iterator it(from, error), end; !error && it != end; it.increment(error))
                MoveFile(it->path(), to / it->path().filename(), problems);
            // Only an emptied folder goes: whatever stayed behind is still there to be found.
            fs::remove(from, error);
        }
    }
    if (state != data)
        for (const char* name : { LogFile::NAME, "orvane.log.1", "pipewire.log" })
            MoveFile(data / name, state / name, problems);
    return problems;
}

}
