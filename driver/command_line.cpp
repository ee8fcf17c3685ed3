#include "driver/command_line.h"

#include "content/file_utility.h"
#include "driver/desktop_folders.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <cstdlib>

#ifndef ORVANE_VERSION
#define ORVANE_VERSION "0.0.0"
#endif

namespace orvane {

namespace {

constexpr std::string_view LOG_LEVEL_VARIABLE = "ORVANE_LOG_LEVEL";

CommandLine Exit(int code, std::string message)
{
    CommandLine line;
    line.exitCode = code;
    line.message = std::move(message);
    return line;
}

CommandLine UsageError(const std::string& error)
{
    return Exit(CommandLine::USAGE_ERROR, "orvane: " + error + "\nTry 'orvane --help' for more information.\n");
}

std::optional<LogLevel> LevelFrom(std::string_view name, std::string_view origin, std::string& error)
{
    auto level = ParseLogLevel(name);
    if (!level)
        error = std::string(origin) + " must be debug, info, warning or error, not '" + std::string(name) + "'";
    return level;
}

bool StartsWithHttps(std::string_view url)
{
    constexpr std::string_view SCHEME = "https://";
    if (url.size() <= SCHEME.size())
        return false;
    for (std::size_t i = 0; i < SCHEME.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(url[i])) != SCHEME[i])
            return false;
    return true;
}

std::string Padded(std::string text, std::size_t width)
{
    if (text.size() < width)
        text.append(width - text.size(), ' ');
    return text;
}

}

CommandLine CommandLine::Parse(const std::vector<std::string>& arguments)
{
    CommandLine line;
    std::vector<std::string> configFiles;
    std::vector<std::string> assignments;
    std::optional<LogLevel> level;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const auto& argument = arguments[i];
        auto takesValue = argument == "--script" || argument == "--data-dir" || argument == "--config" || argument == "--set"
            || argument == "--log-level" || argument == "--snapshot";
        if (takesValue && i + 1 >= arguments.size())
            return UsageError(argument + " needs a value");
        if (argument == "-h" || argument == "--help")
            return Exit(0, HelpText());
        if (argument == "--version")
            return Exit(0, VersionText());
        if (argument == "--headless") {
            line.mode = RunMode::Headless;
        } else if (argument == "--offscreen") {
            line.mode = RunMode::Offscreen;
        } else if (argument == "--script") {
            line.script = arguments[++i];
        } else if (argument == "--data-dir") {
            line.dataDir = arguments[++i];
        } else if (argument == "--snapshot") {
            line.snapshot = arguments[++i];
        } else if (argument == "--config") {
            configFiles.push_back(arguments[++i]);
        } else if (argument == "--set") {
            assignments.push_back(arguments[++i]);
        } else if (argument == "--log-level") {
            std::string error;
            level = LevelFrom(arguments[++i], "--log-level", error);
            if (!level)
                return UsageError(error);
        } else {
            return UsageError("unknown argument " + argument);
        }
    }
    if (line.mode != RunMode::Window && line.script.empty() && line.snapshot.empty())
        return UsageError("--headless and --offscreen need --script FILE");

    if (!level) {
        if (const char* name = std::getenv(LOG_LEVEL_VARIABLE.data()); name && *name) {
            std::string error;
            level = LevelFrom(name, LOG_LEVEL_VARIABLE, error);
            if (!level)
                return UsageError(error);
        }
    }
    line.terminalLevel = level.value_or(line.mode == RunMode::Window ? LogLevel::Warning : LogLevel::Debug);

    // A launcher user's own settings come first; --config files and the rest override them. A fault
    // in it is said, and the app starts without the lines from the faulty one on.
    if (auto file = DesktopFolders::ConfigFile(); std::filesystem::exists(file))
        if (auto error = line.settings.ApplyFile(file.string()))
            std::fprintf(stderr, "orvane: warning: %s\n", error->c_str());
    for (const auto& file : configFiles)
        if (auto error = line.settings.ApplyFile(file))
            return UsageError(*error);
    line.settings.ApplyEnvironment();
    for (const auto& assignment : assignments)
        if (auto error = line.settings.SetFromAssignment(assignment))
            return UsageError(*error);
    // Only an https address keeps the access token and the content private on the way.
    if (auto url = line.settings.Get(Settings::CONTENT_BASE_URL); !url.empty() && !StartsWithHttps(url))
        return UsageError(std::string(Settings::CONTENT_BASE_URL) + " must be an https:// address, not '" + url + "'");
    return line;
}

std::string CommandLine::HelpText()
{
    std::string text = "usage: orvane [OPTION]...\n"
                       "The companion app of the concert film Orvane. Without --headless or --offscreen it opens its window.\n"
                       "\n"
                       "Options:\n"
                       "  -h, --help           print this help and exit\n"
                       "  --version            print the version and exit\n"
                       "  --headless           run a driver script on the virtual clock, without a view\n"
                       "  --offscreen          run a driver script with the view on Qt's offscreen platform\n"
                       "  --script FILE        the driver script of --headless and --offscreen\n"
                       "  --data-dir DIR       the data folder (default: $XDG_DATA_HOME/Orvane, else ~/.local/share/Orvane)\n"
                       "  --snapshot DIR       write a content snapshot of the configured space (both manifests and\n"
                       "                       the gallery's images, with an index) to DIR and exit\n"
                       "  --config FILE        read settings from FILE, one 'key = value' a line; keep it mode 0600\n"
                       "                       when it holds a secret\n"
                       "  --set KEY=VALUE      set one setting (visible to other users in the process list: pass\n"
                       "                       secrets in ORVANE_* variables or a --config file instead)\n"
                       "  --log-level LEVEL    what the terminal shows: debug, info, warning or error (default:\n"
                       "                       warning in the window, debug in driver runs; also ORVANE_LOG_LEVEL)\n"
                       "\n"
                       "Settings, each also an ORVANE_* variable (upper case, dots as underscores). Later sources\n"
                       "override earlier ones: the defaults, --config files, ORVANE_* variables, --set.\n";
    const auto defaults = Settings::Defaults();
    for (auto key : Settings::KnownKeys()) {
        std::string value = defaults.Get(key);
        std::string shown = value.empty() ? "none" : Settings::IsSecret(key) ? "built in" : value;
        text += "  " + Padded(std::string(key), 27) + std::string(Settings::Meaning(key)) + "\n";
        text += "  " + Padded("", 27) + "default: " + shown + "; " + Settings::EnvironmentName(key) + "\n";
    }
    text += "\n"
            "Files:\n"
            "  data folder   "
        + FileUtility::DefaultDataFolderPath()
        + " (or --data-dir): the content cache, the analytics queue,\n"
          "                orvane.lock (one app a data folder at a time)\n"
          "  log           orvane.log in the data folder: this run's lines of level info and above;\n"
          "                orvane.log.1: the run before\n";
    return text;
}

std::string CommandLine::VersionText() { return std::string("orvane ") + ORVANE_VERSION + "\n"; }

}
