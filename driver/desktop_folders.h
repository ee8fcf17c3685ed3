#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace orvane {

// Where a desktop keeps an app's files (the XDG base directories): the data in
// $XDG_DATA_HOME/Orvane, the image cache in $XDG_CACHE_HOME/orvane, the logs in
// $XDG_STATE_HOME/orvane and the settings in $XDG_CONFIG_HOME/orvane/orvane.conf, each variable
// falling back to its usual folder under $HOME when unset or not absolute. A data folder given on
// the command line keeps all of it together instead.
struct DesktopFolders {
    static constexpr const char* CONFIG_FILE = "orvane.conf";

    std::filesystem::path data;
    std::filesystem::path cache;
    std::filesystem::path state;

    static DesktopFolders FromEnvironment();
    // Every folder the same one (--data-dir).
    static DesktopFolders AllIn(const std::filesystem::path& folder);
    // The settings file read before any --config file; it need not exist.
    static std::filesystem::path ConfigFile();

    // Makes the cache and state folders (private to the user) and moves what an earlier version
    // kept in the data folder to them: its image cache and its logs. A file already at its new place
    // is never replaced; the old one then stays where it was. Returns what went wrong, for the log.
    std::vector<std::string> MoveEarlierFiles() const;
};

}
