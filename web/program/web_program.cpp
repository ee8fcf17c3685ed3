/*
 * Starts the page's program in two stages, because the settings arrive asynchronously.
 * StartWebProgram sets up logging and begins a fetch, then returns; the fetch's script calls
 * SettingsRead, which merges the site's values into the defaults and calls Build. Build creates
 * the scene, then the device, view and frame host that draw on it, and starts it last. They are
 * all kept in one static object, so the frame callback can refer to them after Build returns.
 */
#include "web/program/web_program.h"

#include "platform/backends/web/web_browser.h"
#include "platform/backends/web/web_device.h"
#include "platform/backends/web/web_file_store.h"
#include "platform/backends/web/web_frame_host.h"
#include "platform/backends/web/web_media_player.h"
#include "platform/backends/web/web_media_volume.h"
#include "platform/core/frame_loop.h"
#include "platform/core/log.h"
#include "scene/scene.h"
#include "view-web/web_view.h"
#include "web/program/site_settings.h"

#include <emscripten.h>
#include <emscripten/bind.h>

#include <memory>
#include <string>

namespace orvane {

namespace {

// Where the program's preload package puts the demo snapshot (see web/program/CMakeLists.txt).
constexpr const char* SNAPSHOT_FOLDER = "/snapshot";
constexpr const char* SETTINGS_FILE = "settings.json";

// What lives as long as the page.
struct WebProgram {
    // Declared first so that it is destroyed last: the other three are built from parts of the
    // scene.
    std::unique_ptr<Scene> scene;
    std::unique_ptr<WebDevice> device;
    std::unique_ptr<WebView> view;
    std::unique_ptr<WebFrameHost> host;
};

WebProgram& Program()
{
    static WebProgram program;
    return program;
}

// Fetches the settings file beside the page; its text, or "" when there is none.
EM_JS(void, orvane_fetch_settings, (const char* file), {
    fetch(UTF8ToString(file), { cache: 'no-cache' })
        .then((response) => response.ok ? response.text() : Promise.reject(new Error('HTTP ' + response.status)))
        .then((text) => Module['orvaneSettingsRead'](text, ""))
        .catch((error) => Module['orvaneSettingsRead']("", "" + (error.message || error)));
});

// The page's console: the log's lines, the level as the console's.
class ConsoleLog final : public LogSink {
public:
    void Write(LogLevel level, std::string_view text) override
    {
        // A string_view need not end in a null, which %s requires, hence the copy. Passing the
        // line as an argument keeps any percent sign in it from being read as a format.
        const std::string line(text);
        if (level == LogLevel::Error)
            emscripten_log(EM_LOG_ERROR, "%s", line.c_str());
        else if (level == LogLevel::Warning)
            emscripten_log(EM_LOG_WARN, "%s", line.c_str());
        else
            emscripten_log(EM_LOG_CONSOLE, "%s", line.c_str());
    }
};

void Build(Settings settings)
{
    auto& program = Program();
    SceneOptions options;
    // The packaged snapshot is only a fallback: a snapshot setting that is not empty wins.
    if (settings.Get(Settings::CONTENT_SNAPSHOT).empty())
        settings.Set(Settings::CONTENT_SNAPSHOT, SNAPSHOT_FOLDER);
    options.settings = std::move(settings);
    options.dataDir = WebFileStore::FOLDER;
    options.assetsDir = "/assets";
    options.videoClock = VideoClock::Own;
    options.makeBrowser = [](MainThreadQueue&) { return std::make_unique<WebBrowser>(); };
    options.makeClipboard = [] { return std::make_unique<WebClipboard>(); };
    options.makeSystemVolume = [](MainThreadQueue& queue) { return std::make_unique<WebMediaVolume>(queue); };
    program.scene = Scene::Create(std::move(options));
    auto& scene = *program.scene;
    program.device = std::make_unique<WebDevice>(scene.DeviceServices());

    WebViewParts parts { scene.Ui(), scene.Input(), scene.DeviceServices(), {}, WebMediaPlayer::ASSETS_ADDRESS };
    // Pairs each video element of the scene with its player's page element; players of another
    // type are skipped by the cast.
    for (auto [element, player] : scene.VideoSurfaces())
        if (auto* web = dynamic_cast<WebMediaPlayer*>(player))
            parts.videos.push_back({ element, web->VideoElement() });
    program.view = std::make_unique<WebView>(std::move(parts));
    // On each call the device is updated before the view draws its frame. The captured reference
    // stays valid because the program object is static.
    program.host = std::make_unique<WebFrameHost>(scene.Loop(), [&program] {
        program.device->Update();
        program.view->Frame();
    });
    // Started only once the device, view and host exist.
    scene.Start();
}

void SettingsRead(const std::string& text, const std::string& error)
{
    // Starting from the defaults means a missing file, or one that names only some keys, still
    // leaves a full set. An empty error selects the parsing branch, even when the text is empty
    // too.
    Settings settings = Settings::Defaults();
    if (!error.empty())
        DebugLog::Warning(std::string("No site settings (") + SETTINGS_FILE + ": " + error + "); using the built-in settings");
    else
        ApplySiteSettings(text, settings);
    Build(std::move(settings));
}

}

void StartWebProgram()
{
    // Static because log lines are still written from page callbacks after this function has
    // returned.
    static ConsoleLog console;
    DebugLog::AddSink(console);
    DebugLog::SetStderrFallback(false);
    orvane_fetch_settings(SETTINGS_FILE);
}

EMSCRIPTEN_BINDINGS(orvane_web_program)
{
    // Puts the function on the Module object under the name the fetch script calls; the two
    // strings must match, or the settings never arrive and Build never runs.
    emscripten::function("orvaneSettingsRead", &SettingsRead);
}

}
