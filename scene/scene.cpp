/*
 * Builds the scene in one pass, then answers the driver and the view from the parts it owns.
 * Create wires the tweener and layout to the frame loop and device, runs the builders, and only
 * then wraps the parts in a Scene; Start must follow before the app runs. Parts that may be absent
 * are checked for null and reported as false or left out.
 */
#include "scene/scene.h"

#include "scene/scene_builders.h"
#include "scene/scene_parts.h"

#include "app/base_app_state.h"
#include "content/gallery_textures.h"
#include "screens/gallery_module.h"
#include "screens/imge_load_screen.h"
#include "screens/you_tube_film_overlay.h"

#include "platform/backends/local/logging_browser.h"
#include "platform/core/log.h"

#include <sstream>

namespace orvane {

std::unique_ptr<Scene> Scene::Create(SceneOptions options)
{
    // The parts live on the heap, so the member addresses captured by the callbacks below stay
    // valid when the unique_ptr moves into the Scene.
    auto parts = std::make_unique<Parts>();
    parts->options = std::move(options);
    parts->settings = parts->options.settings;
    // The log learns the secrets before the first builder reads the settings.
    for (auto& secret : parts->settings.Secrets())
        DebugLog::AddSecret(secret);
    parts->loop.OnFrame.Subscribe([tweener = &parts->tweener](double seconds) { tweener->Update(seconds); });
    // The layout turns with the device, with or without a window, so input finds what is drawn.
    parts->device.OnSettingsChanged.Subscribe([ui = &parts->ui, device = &parts->device] { ui->SetScreenSize(LayoutScreenSize(device->Orientation())); });
    // OnFrame is what advances the tweens, so frames are asked for as long as one is running.
    parts->loop.WantFramesWhile([tweener = &parts->tweener] { return tweener->RunningCount() > 0; });

    BuildPlatform(*parts);
    BuildLayers(*parts);
    BuildServices(*parts);
    BuildStartupScreens(*parts);
    BuildStateController(*parts);
    if (parts->options.homeStandIn)
        parts->appStateController->HomeState = parts->options.homeStandIn;
    if (parts->options.aboutStandIn)
        parts->appStateController->AboutState = parts->options.aboutStandIn;
    // A playing video's pictures are drawn each frame.
    for (auto* player : { parts->mediaPlayer.get(), parts->about.trailerPlayer.get() })
        if (player)
            parts->loop.WantFramesWhile([player] { return player->IsPlaying(); });
    // The constructor is private, so std::make_unique cannot call it.
    return std::unique_ptr<Scene>(new Scene(std::move(parts)));
}

Scene::Scene(std::unique_ptr<Parts> parts)
    : _Parts(std::move(parts))
{
}

// Once this body ends, the remaining parts go in reverse order of declaration. `options` is
// declared first and so goes last, which keeps its keepAlive until the HTTP client is gone.
Scene::~Scene()
{
    // The analytics check's continuation runs on the service's thread and touches the reporter:
    // the service goes first, and its destructor waits for the check, while the reporter still lives.
    _Parts->analyticsService.reset();
}

void Scene::Start()
{
    _Parts->appStateController->Awake();
    _Parts->app->Start();
}

FrameLoop& Scene::Loop() { return _Parts->loop; }
UiTree& Scene::Ui() { return _Parts->ui; }
Device& Scene::DeviceServices() { return _Parts->device; }
InputRouter& Scene::Input() { return _Parts->input; }
std::filesystem::path Scene::StateFolder() const
{
    return _Parts->options.stateDir.empty() ? std::filesystem::path(_Parts->fileUtility->GetDataFolderPath()) : _Parts->options.stateDir;
}
const Settings& Scene::AppSettings() const { return _Parts->settings; }
ContentController& Scene::Content() { return *_Parts->contentController; }

void Scene::SetNetworkEnabled(bool enabled) { _Parts->http->SetNetworkEnabled(enabled); }

bool Scene::SetBrowserAvailable(bool available)
{
    // Only the browser the scene made itself is the driver's; a real one is the user's.
    if (!_Parts->about.loggingBrowser)
        return false;
    _Parts->about.loggingBrowser->SetAvailable(available);
    return true;
}

// False means there is no system volume to change; the value is passed on as given, without
// clamping.
bool Scene::ChangeVolumeFromOutside(float volume)
{
    if (!_Parts->systemVolume)
        return false;
    _Parts->systemVolume->ChangeFromOutside(AudioStreamType::System, volume);
    return true;
}

bool Scene::AtHome() const
{
    auto& controller = *_Parts->appStateController;
    return controller.CurrentState() == controller.HomeState;
}

std::vector<VideoSurface> Scene::VideoSurfaces()
{
    auto surface = [this](const std::string& path, MediaPlayer* player) {
        return VideoSurface { _Parts->ui.Find(path), player };
    };
    std::vector<VideoSurface> surfaces {
        surface("VideoCanvas/_VideoDisplay", _Parts->mediaPlayer.get()),
        surface("YouTubeFilmOverlay/_Player", _Parts->about.trailerPlayer.get()),
    };
    // An entry needs both its element and its player: with no trailer player, only the concert
    // surface can remain. The pointers belong to the scene and are not to be kept beyond it.
    std::erase_if(surfaces, [](const VideoSurface& surface) { return !surface.element || !surface.player; });
    return surfaces;
}

std::vector<PagerArea> Scene::PagerAreas()
{
    auto& gallery = _Parts->gallery;
    if (!gallery.pager || !gallery.pagerArea)
        return {};
    return { PagerArea { gallery.pagerArea, gallery.pager.get() } };
}

std::string Scene::AppStateJson() const
{
    auto& controller = *_Parts->appStateController;
    // The quotes are added here so that a missing state prints as a bare null:
    // "currentState":"HomeState", but "pendingState":null. CurrentModuleJson brings its own
    // quotes.
    auto name = [](const BaseAppState* state) { return state ? "\"" + state->Name() + "\"" : std::string("null"); };
    std::ostringstream json;
    json << "{\"currentState\":" << name(controller.CurrentState()) << ",\"pendingState\":" << name(controller.PendingState())
         << ",\"transitioning\":" << (controller.IsPerformingTransition() ? "true" : "false")
         << ",\"backButtonActive\":" << (controller.BackButton->Owner().ActiveSelf() ? "true" : "false")
         << ",\"currentModule\":" << CurrentModuleJson(*_Parts) << "}";
    return json.str();
}

}
