/*
 * Turns the program's arguments, settings files and the environment into one CommandLine, which is
 * either a run or an answer to print with an exit code. Parse first splits --option=value words,
 * then reads the options in one pass, only noting the --config and --set values. Afterwards it
 * checks the mode, picks the log level and applies the settings from the weakest source to the
 * strongest. A fault ends it through UsageError, except one in the user's own settings file. For
 * an answer, PrintAnswer writes the message and gives the code to exit with.
 */
#include "driver/command_line.h"

#include "content/file_utility.h"
#include "driver/desktop_folders.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <variant>

#ifndef ORVANE_VERSION
// Used when the build defines no version: --version then prints "orvane 0.0.0". The bug address
// has no such fallback, so a build without it stops.
#define ORVANE_VERSION "0.0.0"
#endif
#ifndef ORVANE_BUG_ADDRESS
#error "ORVANE_BUG_ADDRESS is set in the top-level CMakeLists.txt"
#endif

namespace orvane {

namespace {

// Must view a whole string literal: Parse hands data() to getenv, which needs the terminating
// null.
constexpr std::string_view LOG_LEVEL_VARIABLE = "ORVANE_LOG_LEVEL";

// Setting exitCode is what makes the result an answer instead of a run, even when the code is 0.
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

// Writes `error` only when the name is refused; `origin` says in the message whether the option or
// the variable held it.
std::optional<LogLevel> LevelFrom(std::string_view name, std::string_view origin, std::string& error)
{
    auto level = ParseLogLevel(name);
    if (!level)
        error = std::string(origin) + " must be debug, info, warning or error, not '" + std::string(name) + "'";
    return level;
}

bool StartsWithHttps(std::string_view url)
{
    // An address of exactly these 8 characters is refused too, since it names no host.
    constexpr std::string_view SCHEME = "https://";
    if (url.size() <= SCHEME.size())
        return false;
    for (std::size_t i = 0; i < SCHEME.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(url[i])) != SCHEME[i])
            return false;
    return true;
}

// Keep in step with the branches in Parse: its check for a missing value relies on this list, so
// an option that reads words[++i] but is absent here could read past the end.
constexpr std::string_view VALUE_OPTIONS[] = { "--script", "--data-dir", "--config", "--set", "--log-level", "--snapshot" };
constexpr std::string_view FLAG_OPTIONS[] = { "-h", "--help", "--version", "--headless", "--offscreen" };

bool TakesValue(std::string_view option)
{
    return std::find(std::begin(VALUE_OPTIONS), std::end(VALUE_OPTIONS), option) != std::end(VALUE_OPTIONS);
}

// "--option=value" as the two words "--option" "value", as GNU programs take it; only the first '='
// splits (--set=key=value).
std::variant<std::vector<std::string>, std::string> SplitAtEquals(const std::vector<std::string>& arguments)
{
    std::vector<std::string> words;
    for (const auto& argument : arguments) {
        auto equals = argument.find('=');
        // Only words that begin with "--" are split, so the "key=value" that follows a separate
        // --set stays whole.
        if (!argument.starts_with("--") || equals == std::string::npos) {
            words.push_back(argument);
            continue;
        }
        // For "--set=a=b" the first '=' is at 5: the option is "--set" and the value "a=b".
        auto option = argument.substr(0, equals);
        if (std::find(std::begin(FLAG_OPTIONS), std::end(FLAG_OPTIONS), option) != std::end(FLAG_OPTIONS))
            return option + " takes no value";
        if (!TakesValue(option))
            return "unknown argument " + argument;
        words.push_back(std::move(option));
        // "--script=" yields an empty word, which still counts as a value when Parse looks for
        // one.
        words.push_back(argument.substr(equals + 1));
    }
    return words;
}

// `text` in lines of at most HELP_WIDTH columns, each begun by `indent` spaces; words longer than a
// line stand alone.
std::string Wrapped(std::string_view text, std::size_t indent)
{
    std::string lines;
    std::string line(indent, ' ');
    std::size_t start = 0;
    while (start < text.size()) {
        auto end = text.find(' ', start);
        if (end == std::string_view::npos)
            end = text.size();
        auto word = text.substr(start, end - start);
        start = end + 1;
        // Runs of spaces give empty words; skipping them leaves one space between words.
        if (word.empty())
            continue;
        // A line longer than its indent already holds a word. With 70 columns filled, a word of 9
        // still fits (70 + 1 + 9 = 80) and one of 10 starts a new line. The first test keeps an
        // overlong word from leaving a blank line before it.
        if (line.size() > indent && line.size() + 1 + word.size() > CommandLine::HELP_WIDTH) {
            lines += line + "\n";
            line.assign(indent, ' ');
        }
        if (line.size() > indent)
            line += ' ';
        line += word;
    }
    return lines + line + "\n";
}

}

CommandLine CommandLine::Parse(const std::vector<std::string>& arguments)
{
    CommandLine line;
    // Files and assignments are kept until all options are read, so their place among the
    // arguments doesn't matter: in "--set k=1 --config f" the --set is still applied last.
    std::vector<std::string> configFiles;
    std::vector<std::string> assignments;
    std::optional<LogLevel> level;
    auto split = SplitAtEquals(arguments);
    if (auto* error = std::get_if<std::string>(&split))
        return UsageError(*error);
    // Refers into `split`, which therefore has to live as long as the loop.
    const auto& words = std::get<std::vector<std::string>>(split);
    for (std::size_t i = 0; i < words.size(); ++i) {
        const auto& argument = words[i];
        auto takesValue = TakesValue(argument);
        // Checked before any branch runs, so each words[++i] below stays in range. With "--script"
        // as the last of 3 words, i + 1 is 3 and the line is refused.
        if (takesValue && i + 1 >= words.size())
            return UsageError(argument + " needs a value");
        // Answers at once: words after it are not looked at, while a fault in an earlier word has
        // already been returned.
        if (argument == "-h" || argument == "--help")
            return Exit(0, HelpText());
        if (argument == "--version")
            return Exit(0, VersionText());
        if (argument == "--headless") {
            line.mode = RunMode::Headless;
        } else if (argument == "--offscreen") {
            line.mode = RunMode::Offscreen;
        } else if (argument == "--script") {
            line.script = words[++i];
        } else if (argument == "--data-dir") {
            line.dataDir = words[++i];
        } else if (argument == "--snapshot") {
            line.snapshot = words[++i];
        } else if (argument == "--config") {
            configFiles.push_back(words[++i]);
        } else if (argument == "--set") {
            assignments.push_back(words[++i]);
        } else if (argument == "--log-level") {
            std::string error;
            level = LevelFrom(words[++i], "--log-level", error);
            if (!level)
                return UsageError(error);
        } else {
            return UsageError("unknown argument " + argument);
        }
    }
    // A snapshot folder satisfies this check as well as a script does.
    if (line.mode != RunMode::Window && line.script.empty() && line.snapshot.empty())
        return UsageError("--headless and --offscreen need --script FILE");

    // The variable is read only without --log-level, so a bad value in it can't stop a run that
    // gives the option. An empty variable counts as unset.
    if (!level) {
        if (const char* name = std::getenv(LOG_LEVEL_VARIABLE.data()); name && *name) {
            std::string error;
            level = LevelFrom(name, LOG_LEVEL_VARIABLE, error);
            if (!level)
                return UsageError(error);
        }
    }
    // Depends on the final mode, so it has to come after the loop.
    line.terminalLevel = level.value_or(line.mode == RunMode::Window ? LogLevel::Warning : LogLevel::Debug);

    // A launcher user's own settings come first; --config files and the rest override them. A fault
    // in it is said, and the app starts without the lines from the faulty one on.
    if (auto file = DesktopFolders::ConfigFile(); std::filesystem::exists(file))
        if (auto error = line.settings.ApplyFile(file.string()))
            std::fprintf(stderr, "orvane: warning: %s\n", error->c_str());
    // Unlike the user's own file above, a file named on the command line must apply without error,
    // or the run is refused.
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
    // exitCode is still empty here, which tells the caller to run.
    return line;
}

std::string CommandLine::HelpText()
{
    std::string text = "usage: orvane [OPTION]...\n"
                       "The companion app of the concert film Orvane. Without --headless or --offscreen\n"
                       "it opens its window.\n"
                       "\n"
                       "Options (a value also after '=': --data-dir=DIR):\n"
                       "  -h, --help           print this help and exit\n"
                       "  --version            print the version and exit\n"
                       "  --headless           run a driver script on the virtual clock, without a view\n"
                       "  --offscreen          run a driver script with the view on Qt's offscreen\n"
                       "                       platform\n"
                       "  --script FILE        the driver script of --headless and --offscreen\n"
                       "  --data-dir DIR       the data folder (default: $XDG_DATA_HOME/Orvane, else\n"
                       "                       ~/.local/share/Orvane)\n"
                       "  --snapshot DIR       write a content snapshot of the configured space (both\n"
                       "                       manifests and the gallery's images, with an index) to DIR\n"
                       "                       and exit\n"
                       "  --config FILE        read settings from FILE, one 'key = value' a line; keep\n"
                       "                       it mode 0600 when it holds a secret\n"
                       "  --set KEY=VALUE      set one setting (visible to other users in the process\n"
                       "                       list: pass secrets in ORVANE_* variables or a --config\n"
                       "                       file instead)\n"
                       "  --log-level LEVEL    what the terminal shows: debug, info, warning or error\n"
                       "                       (default: warning in the window, debug in driver runs;\n"
                       "                       also ORVANE_LOG_LEVEL)\n"
                       "\n"
                       "Settings, each also an ORVANE_* variable (upper case, dots as underscores).\n"
                       "Later sources override earlier ones: the defaults, --config files, ORVANE_*\n"
                       "variables, --set.\n";
    // Fresh defaults, not the settings of this run, so the help shows the same values whatever the
    // environment or files set.
    const auto defaults = Settings::Defaults();
    for (auto key : Settings::KnownKeys()) {
        std::string value = defaults.Get(key);
        // A secret's default is never printed: "built in" says only that there is one, and "none"
        // that it is empty.
        std::string shown = value.empty() ? "none" : Settings::IsSecret(key) ? "built in" : value;
        text += "  " + std::string(key) + "\n";
        text += Wrapped(Settings::Meaning(key), 6);
        text += Wrapped("default: " + shown + "; " + Settings::EnvironmentName(key), 6);
    }
    text += "\n"
            "Files:\n"
            "  data folder   $XDG_DATA_HOME/Orvane, else ~/.local/share/Orvane (or\n"
            "                --data-dir): the content cache, the analytics queue, orvane.lock\n"
            "                (one app a data folder at a time)\n"
            "  log           orvane.log in the data folder: this run's lines of level info\n"
            "                and above; orvane.log.1: the run before\n"
            "\n"
            "Report bugs to <" ORVANE_BUG_ADDRESS ">, with orvane.log and orvane.log.1.\n";
    return text;
}

int CommandLine::PrintAnswer() const
{
    // Without an exit code the answer counts as a success and goes to stdout.
    std::FILE* out = exitCode.value_or(0) == 0 ? stdout : stderr;
    std::fputs(message.c_str(), out);
    // A full disk or a closed pipe must not pass for a printed answer.
    if (std::fflush(out) != 0 || std::ferror(out)) {
        // Saved first, because the calls that report the error may change errno.
        int error = errno;
        std::fprintf(stderr, "orvane: cannot write to %s: %s\n", out == stdout ? "standard output" : "standard error",
            std::strerror(error));
        // Replaces the answer's own code: a usage error that can't be written exits with 1, not 2.
        return WRITE_ERROR;
    }
    return exitCode.value_or(0);
}

std::string CommandLine::VersionText() { return std::string("orvane ") + ORVANE_VERSION + "\n"; }

}
