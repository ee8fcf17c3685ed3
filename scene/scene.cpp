#include "scene/scene.h"

#include "scene/scene_builders.h"
#include "scene/scene_parts.h"

#include "app/base_app_state.h"
#include "content/gallery_textures.h"
#include "screens/gallery_module.h"
#include "screens/imge_load_screen.h"
#include "screens/you_tube_film_overlay.h"

#include "platform/core/log.h"

#include <sstream>

namespace orvane {

std::unique_ptr<Scene> Scene::Create(SceneOptions options)
{
    auto parts = std::make_unique<Parts>();
    parts->options = std::move(options);
    parts->settings = parts->options.settings;
    for (auto& secret : parts->settings.Secrets())
        DebugLog::AddSecret(secret);
    parts->loop.OnFrame.Subscribe([tweener = &parts->tweener](double seconds) { tweener->Update(seconds); });
    // The layout turns with the device, with or without a window, so input finds what is drawn.
    parts->device.OnSettingsChanged.Subscribe([ui = &parts->ui, device = &parts->device] { ui->SetScreenSize(LayoutScreenSize(device->Orientation())); });
    parts->loop.WantFramesWhile([tweener = &parts->tweener] { return tweener->RunningCount() > 0; });

    BuildPlatform(*parts);
    BuildLayers(*parts);
    BuildServices(*parts);
    BuildStartupScreens(*parts);
    BuildStateController(*parts);
    // A playing video's pictures are drawn each frame.
    for (auto* player : { parts->mediaPlayer.get(), parts->about.trailerPlayer.get() })
        if (player)
            parts->loop.WantFramesWhile([player] { return player->IsPlaying(); });
    return std::unique_ptr<Scene>(new Scene(std::move(parts)));
}

Scene::Scene(std::unique_ptr<Parts> parts)
    : _Parts(std::move(parts))
{
}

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

Services& Scene::Platform() { return *_Parts->services; }
FrameLoop& Scene::Loop() { return _Parts->loop; }
UiTree& Scene::Ui() { return _Parts->ui; }
Device& Scene::DeviceServices() { return _Parts->device; }
InputRouter& Scene::Input() { return _Parts->input; }
HttpClient& Scene::Http() { return *_Parts->http; }
FileUtility& Scene::Files() { return *_Parts->fileUtility; }
std::filesystem::path Scene::StateFolder() const
{
    return _Parts->options.stateDir.empty() ? std::filesystem::path(_Parts->fileUtility->GetDataFolderPath()) : _Parts->options.stateDir;
}
const Settings& Scene::AppSettings() const { return _Parts->settings; }

bool Scene::AtHome() const
{
    auto& controller = *_Parts->appStateController;
    return controller.CurrentState() == controller.HomeState;
}

std::string Scene::CurrentStateName() const
{
    auto* state = _Parts->appStateController->CurrentState();
    return state ? state->Name() : std::string();
}

bool Scene::Transitioning() const { return _Parts->appStateController->IsPerformingTransition(); }

ContentController& Scene::Content() { return *_Parts->contentController; }

ContentModel& Scene::LoadedContent() { return *_Parts->contentModel; }

bool Scene::Connected() const { return _Parts->connectionUtility->IsConnected(); }

SystemVolume* Scene::Volume() { return _Parts->systemVolume.get(); }

Browser& Scene::PlatformBrowser() { return *_Parts->about.browser; }

Clipboard& Scene::PlatformClipboard() { return *_Parts->clipboard; }

const std::string& Scene::TrailerUrl() const { return _Parts->about.filmOverlay->TrailerUrl(); }

GalleryModule& Scene::Gallery() { return *_Parts->gallery.module; }

ImgeLoadScreen& Scene::GalleryProgress() { return *_Parts->gallery.loadScreen; }

int Scene::GalleryPictureLoads() const { return _Parts->gallery.textures->LoadsStarted(); }

void Scene::SetRequestTimeout(std::chrono::milliseconds timeout)
{
    _Parts->contentController->RequestTimeout = timeout;
    _Parts->connectionUtility->RequestTimeout = timeout;
}

void Scene::ReplaceStates(BaseAppState& home, BaseAppState& about)
{
    _Parts->appStateController->HomeState = &home;
    _Parts->appStateController->AboutState = &about;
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
    auto name = [](const BaseAppState* state) { return state ? "\"" + state->Name() + "\"" : std::string("null"); };
    std::ostringstream json;
    json << "{\"currentState\":" << name(controller.CurrentState()) << ",\"pendingState\":" << name(controller.PendingState())
         << ",\"transitioning\":" << (controller.IsPerformingTransition() ? "true" : "false")
         << ",\"backButtonActive\":" << (controller.BackButton->Owner().ActiveSelf() ? "true" : "false")
         << ",\"currentModule\":" << CurrentModuleJson(*_Parts) << "}";
    return json.str();
}

}
