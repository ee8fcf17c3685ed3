#pragma once

#include "platform/core/log.h"
#include "platform/core/settings.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace orvane {

enum class RunMode { Window, Headless, Offscreen };

// What the orvane command line asks for: a run with its mode, files, log level and settings, or
// an answer to print before exiting (the help, the version, an error).
struct CommandLine {
    RunMode mode = RunMode::Window;
    std::filesystem::path script;
    // Set: write a content snapshot of the configured space to this folder and exit.
    std::filesystem::path snapshot;
    // Empty: the desktop's data folder.
    std::filesystem::path dataDir;
    // What the terminal shows: warnings and errors in the window, every line in driver runs,
    // unless --log-level or ORVANE_LOG_LEVEL says otherwise.
    LogLevel terminalLevel = LogLevel::Warning;
    Settings settings = Settings::Defaults();

    // Set when the program prints `message` (to stdout when the exit code is 0, else to stderr)
    // and exits instead of running.
    std::optional<int> exitCode;
    std::string message;

    // Exit code of a command line that cannot be run.
    static constexpr int USAGE_ERROR = 2;
    // Exit code when the answer could not be written (a full disk, a closed pipe).
    static constexpr int WRITE_ERROR = 1;
    // The help's lines are at most this wide.
    static constexpr std::size_t HELP_WIDTH = 80;

    // Reads the arguments (without the program name) and the ORVANE_* environment. Settings apply
    // in this order, each overriding the one before: build-time defaults, --config files, ORVANE_*
    // variables, --set.
    static CommandLine Parse(const std::vector<std::string>& arguments);
    static std::string HelpText();
    // Prints `message` (to stdout when the exit code is 0, else to stderr) and returns the exit
    // code, or WRITE_ERROR with a message on stderr when it could not be written.
    int PrintAnswer() const;
    static std::string VersionText();
};

}
