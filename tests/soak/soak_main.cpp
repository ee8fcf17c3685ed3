// soak: a seeded random walk through the whole app in the driver, on the virtual clock.
//   soak [--actions N] [--seed S] [--no-video] [--data-dir DIR] [--log FILE] [--script FILE] [--repeat]
//        [--rss-by-minute]
//   soak --replay FILE [--data-dir DIR] [--log FILE]
// --script writes the run as a driver script; --replay runs such a script on the same set-up.
// --repeat runs the seed twice and compares the action scripts' and the final states' hashes.
// --rss-by-minute prints every minute's resident set size, not only a spread of twenty.
// Run from the repository root (the demo space and the assets are found relative to it).

#include "platform/core/log.h"
#include "tests/soak/soak_run.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <unistd.h>

namespace {

int Usage(const std::string& error)
{
    std::fprintf(stderr, "soak: %s\n", error.c_str());
    std::fprintf(stderr,
        "usage: soak [--actions N] [--seed S] [--no-video] [--data-dir DIR] [--log FILE] [--script FILE] [--repeat]\n"
        "            [--rss-by-minute]\n"
        "       soak --replay FILE [--data-dir DIR] [--log FILE]\n");
    return 2;
}

bool ParseCount(const std::string& text, long& value)
{
    try {
        std::size_t used = 0;
        value = std::stol(text, &used);
        return used == text.size() && value >= 0;
    } catch (...) {
        return false;
    }
}

}

int main(int argc, char** argv)
{
    orvane::SoakOptions options;
    options.dataDir = std::filesystem::temp_directory_path() / ("orvane-soak-" + std::to_string(::getpid()));
    std::string logPath, scriptPath, replayPath;
    bool repeat = false;
    bool rssByMinute = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : std::string(); };
        long number = 0;
        if (arg == "--actions" || arg == "--seed") {
            if (!ParseCount(value(), number) || number > 100000000)
                return Usage(arg + " takes a whole number");
            if (arg == "--actions")
                options.actions = int(number);
            else
                options.seed = unsigned(number);
        } else if (arg == "--no-video") {
            options.video = orvane::VideoTaps::Excluded;
        } else if (arg == "--data-dir") {
            options.dataDir = value();
        } else if (arg == "--log") {
            logPath = value();
        } else if (arg == "--script") {
            scriptPath = value();
        } else if (arg == "--replay") {
            replayPath = value();
        } else if (arg == "--repeat") {
            repeat = true;
        } else if (arg == "--rss-by-minute") {
            rssByMinute = true;
        } else {
            return Usage("unknown argument " + arg);
        }
    }
    if (options.dataDir.empty())
        return Usage("--data-dir takes a folder");

    orvane::DebugLog::SetStderrFallback(false);
    std::FILE* log = logPath.empty() ? nullptr : std::fopen(logPath.c_str(), "w");
    options.logFile = log;
    if (!replayPath.empty()) {
        std::ifstream replay(replayPath);
        if (!replay)
            return Usage("cannot read " + replayPath);
        bool ok = orvane::SoakRun::Replay(options, replay, std::cout);
        if (log)
            std::fclose(log);
        std::filesystem::remove_all(options.dataDir);
        return ok ? 0 : 1;
    }
    std::ofstream script;
    if (!scriptPath.empty())
        script.open(scriptPath);
    options.script = script.is_open() ? &script : nullptr;

    const auto dataDir = options.dataDir;
    auto first = orvane::SoakRun(options).Run();
    first.Print(std::cout);
    if (rssByMinute)
        first.PrintRssByMinute(std::cout);
    int status = first.violationCount == 0 ? 0 : 1;
    if (repeat) {
        options.script = nullptr;
        options.dataDir = dataDir.string() + "-again";
        auto second = orvane::SoakRun(options).Run();
        bool same = second.actionHash == first.actionHash && second.finalStateHash == first.finalStateHash;
        std::cout << "soak: repeat: " << (same ? "same actions and final state" : "DIFFERENT") << "\n";
        if (!same) {
            std::cout << "soak: second run:\n";
            second.Print(std::cout);
            status = 1;
        }
        std::filesystem::remove_all(options.dataDir);
    }
    if (log)
        std::fclose(log);
    std::error_code ignored;
    std::filesystem::remove_all(dataDir, ignored);
    return status;
}
