#pragma once

#include "content/content_model.h"
#include "content/file_utility.h"
#include "driver/script_runner.h"
#include "platform/core/frame_loop.h"
#include "platform/core/log.h"
#include "platform/core/ui.h"
#include "platform/core/ui_tree.h"
#include "scene/scene.h"
#include "tools/content-service/test_support.h"
#include "tests/support/whole_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace orvane::reliability {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Requests of the content controller and the probe give up after this long in these tests. The
// time-out is curl's, in real time: it leaves a healthy HTTPS request under the sanitizers on a busy
// two-core machine room to finish, and still makes a delay past it cost only seconds.
constexpr auto SHORT_TIMEOUT = 3000ms;
// An answer held back this long is one no request of these tests waits out.
constexpr auto PAST_THE_TIMEOUT = 3 * SHORT_TIMEOUT;

inline fs::path FreshFolder(const std::string& name)
{
    static std::mt19937 seed { std::random_device {}() };
    auto folder = fs::temp_directory_path() / ("orvane-reliability-" + name + "-" + std::to_string(seed()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// The cache files of a data folder, by name, as bytes; a missing file is absent from the map.
inline std::map<std::string, std::string> CacheFiles(const fs::path& dataDir)
{
    std::map<std::string, std::string> files;
    for (auto name : { FileUtility::MANIFEST_FILE, FileUtility::GALLERY_MANIFEST_FILE }) {
        fs::path path = dataDir.string() + std::string(name);
        if (fs::is_regular_file(path))
            files[std::string(name.substr(1))] = ReadWhole(path);
    }
    return files;
}

// The whole app, built by the scene and pointed at a local content service, started headless on the
// virtual clock with its data folder in `dataDir`. Driven with driver script lines.
class AppUnderFault {
public:
    // `configure` changes the settings after the service's have been applied.
    AppUnderFault(LocalService& local, const fs::path& dataDir, bool networkOn = true, std::chrono::milliseconds timeout = SHORT_TIMEOUT,
        const std::function<void(Settings&)>& configure = nullptr)
    {
        SceneOptions options;
        local.ApplyTo(options.settings);
        if (configure)
            configure(options.settings);
        options.dataDir = dataDir;
        options.assetsDir = "assets";
        options.requestTimeout = timeout;
        scene = Scene::Create(std::move(options));
        scene->SetNetworkEnabled(networkOn);
        scene->Start();
        runner = std::make_unique<ScriptRunner>(*scene, out);
    }
    ~AppUnderFault()
    {
        runner.reset();
        scene.reset();
    }

    void Run(const std::string& script)
    {
        std::istringstream lines(script);
        for (std::string line; std::getline(lines, line);)
            EXPECT_TRUE(runner->RunLine(line)) << line << "\n" << out.str();
        scene->Inspect().Files().WaitForPendingWrites();
    }

    std::string State() const { return scene->AppStateJson(); }
    bool AtHome() const { return State().find("\"currentState\":\"HomeState\"") != std::string::npos; }
    bool NoStateYet() const { return State().find("\"currentState\":null") != std::string::npos; }
    bool NoConnectionShown() { return scene->Ui().Find("NoConnectionScreen/_Canvas")->ActiveSelf(); }

    bool Logged(const std::string& part) const
    {
        auto lines = log.Texts();
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) { return line.find(part) != std::string::npos; });
    }

    // The log, each line cut short, for a failure message.
    std::string LogDigest() const
    {
        std::string digest;
        for (auto& line : log.Texts())
            digest += "  " + line.substr(0, 160) + "\n";
        return digest;
    }

    CaptureLog log;
    std::ostringstream out;
    std::unique_ptr<Scene> scene;
    std::unique_ptr<ScriptRunner> runner;
};

// Seconds of virtual time that bring a healthy start to Home, three rate-limit waits included.
constexpr const char* START_WAIT = "wait 8";

// A good cache: the files a healthy start against `local` saved, by name. `reachedHome` tells
// whether that start got Home.
inline std::map<std::string, std::string> GoodCacheOf(LocalService& local, const std::string& name, bool* reachedHome = nullptr)
{
    auto folder = FreshFolder(name);
    {
        AppUnderFault app(local, folder);
        app.Run(START_WAIT);
        if (reachedHome)
            *reachedHome = app.AtHome();
    }
    auto files = CacheFiles(folder);
    fs::remove_all(folder);
    return files;
}

}
