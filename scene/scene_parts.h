#pragma once

#include "scene/scene.h"
#include "scene/about_parts.h"
#include "scene/gallery_parts.h"

#include "analytics/analytics_controller.h"
#include "app/app_state_controller.h"
#include "app/data_controller.h"
#include "app/concert_experience_state.h"
#include "app/home_state.h"
#include "app/parallaxtest.h"
#include "app/orvane_app.h"
#include "content/connection_utility.h"
#include "content/content_controller.h"
#include "content/content_model.h"
#include "content/file_utility.h"
#include "content/gallery_images.h"
#include "platform/kinds/analytics_service.h"
#include "platform/kinds/clipboard.h"
#include "platform/kinds/file_writer.h"
#include "platform/core/device.h"
#include "platform/core/frame_loop.h"
#include "platform/kinds/http.h"
#include "platform/core/input_router.h"
#include "platform/core/main_thread_queue.h"
#include "platform/core/message_catalogue.h"
#include "platform/kinds/media_player.h"
#include "platform/kinds/services.h"
#include "platform/core/tween.h"
#include "platform/core/ui_tree.h"
#include "platform/kinds/volume.h"
#include "screens/concert_start_screen.h"
#include "screens/home_screen.h"
#include "screens/load_screen.h"
#include "screens/no_connection_screen.h"
#include "screens/screen_controller.h"
#include "screens/toast.h"
#include "video/play_pause_button.h"
#include "video/video_canvas.h"
#include "video/video_controls.h"

#include <memory>

namespace orvane {

// Drawing layers, bottom to top. The no-connection screen draws above the load screen, so that its
// button can be reached while the load screen blocks input.
struct SceneLayers {
    Element* background = nullptr;
    Element* states = nullptr;
    Element* chrome = nullptr;
    Element* load = nullptr;
    Element* alerts = nullptr;
    Element* toasts = nullptr;
};

// Every component of the scene, created once by Scene::Create. Members are declared in the order
// they are built; the platform first, so that it outlives the components that use it.
struct Scene::Parts {
    SceneOptions options;
    MainThreadQueue queue;
    FrameLoop loop { queue };
    Tweener tweener;
    UiTree ui;
    Device device { loop };
    // The one input path: the window and the driver both feed it.
    InputRouter input { ui, &device, &loop };
    Settings settings;
    // The app's own texts in the content's language; it holds facades of `ui`, so it goes first.
    MessageCatalogue messages;
    // Every file write of the app, in the order asked: the content's cache files, the pictures'
    // cache, the analytics queue.
    std::unique_ptr<FileWriter> files;
    // The data folder and its writer, for the content controller and the model.
    std::unique_ptr<FileUtility> fileUtility;
    std::unique_ptr<HttpClient> http;
    // The certificates the HTTP client trusts (PEM; empty for the system store), for the players' streams.
    std::string trustedCertificates;
    std::unique_ptr<Services> services;
    std::unique_ptr<AnalyticsService> analyticsService;
    std::unique_ptr<Clipboard> clipboard;

    SceneLayers layers;
    std::unique_ptr<ContentModel> contentModel;
    std::unique_ptr<GalleryImages> galleryImages;
    std::unique_ptr<ConnectionUtility> connectionUtility;
    std::unique_ptr<ContentController> contentController;
    std::unique_ptr<AnalyticsController> analyticsController;
    std::unique_ptr<LoadScreen> loadScreen;
    std::unique_ptr<NoConnectionScreen> noConnectionScreen;
    std::unique_ptr<Toast> toast;
    std::unique_ptr<ScreenController> screenController;
    std::unique_ptr<AppStateController> appStateController;
    std::unique_ptr<HomeScreen> homeScreen;
    std::unique_ptr<HomeState> homeState;
    std::unique_ptr<Parallaxtest> parallax;
    std::unique_ptr<SystemVolume> systemVolume;
    std::unique_ptr<MediaPlayer> mediaPlayer;
    std::unique_ptr<ConcertStartScreen> concertStartScreen;
    std::unique_ptr<PlayPauseButton> playPauseButton;
    std::unique_ptr<VideoControls> videoControls;
    std::unique_ptr<VideoCanvas> videoCanvas;
    std::unique_ptr<ConcertExperienceState> concertState;
    std::unique_ptr<DataController> dataController;
    std::unique_ptr<OrvaneApp> app;
    GalleryParts gallery;
    AboutParts about;
};

}
