#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// What the app's child processes (the system browser's opener, the programs a library starts on
// its own) may learn from its environment. The app's own variables (ORVANE_*) carry its access
// token and analytics secret; a browser started through xdg-open outlives the app, with its
// environment readable in /proc for as long as it runs.
class ChildEnvironment {
public:
    static constexpr std::string_view APP_PREFIX = "ORVANE_";

    // "NAME=value" entries of `environment` (a null-terminated array, by default this process's
    // own), without any ORVANE_* variable: the environment to start a child with.
    static std::vector<std::string> Entries(char** environment = nullptr);

    // Removes the named variables from this process's environment once their values have been read,
    // so that no child a library starts with the inherited environment sees them. The values are
    // also overwritten where they stood, which keeps them out of this process's /proc/PID/environ.
    // Call before any other thread runs: the environment has no lock.
    static void Forget(const std::vector<std::string>& names);
};

}
