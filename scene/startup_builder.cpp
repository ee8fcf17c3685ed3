/*
 * Builds the fixed frame of the scene: six root layers, the load, no-connection and toast screens,
 * and the state controller and app object wired to them. BuildLayers has to run first, because the
 * other two functions hang their elements on the pointers it stores in parts.layers.
 * BuildStartupScreens has to precede BuildStateController, which copies raw pointers out of the
 * screens' unique_ptrs. Parts owns the objects made with make_unique; the controller and the app
 * only borrow them.
 */
#include "scene/scene_builders.h"

namespace orvane {

void BuildLayers(Scene::Parts& parts)
{
    auto& root = parts.ui.Root();
    parts.layers.background = &MakeElement(parts, "Scene/Background", &root, "background");
    parts.layers.background->AddImage().SetSource("star_field_background.jpg");
    parts.layers.states = &MakeElement(parts, "Scene/States", &root);
    parts.layers.chrome = &MakeElement(parts, "Scene/Chrome", &root);
    parts.layers.load = &MakeElement(parts, "Scene/Load", &root);
    parts.layers.alerts = &MakeElement(parts, "Scene/Alerts", &root);
    parts.layers.toasts = &MakeElement(parts, "Scene/Toasts", &root);
}

void BuildStartupScreens(Scene::Parts& parts)
{
    auto& load = MakeElement(parts, "LoadScreen/_Canvas", parts.layers.load, "load-background");
    // The frames read left, top, width, height. 460 + 160 + 460 spans 1080, so the spinner sits in
    // the middle of a 1080-wide layout.
    auto& rotator = MakeFramed(parts, "LoadScreen/_Rotator", &load, { 460, 880, 160, 160 }, "spinner");
    rotator.AddImage().SetSource("spinner.png");
    parts.loadScreen = std::make_unique<LoadScreen>(*parts.services, load.AddPanel(), rotator.Rect());

    auto& alert = MakeElement(parts, "NoConnectionScreen/_Canvas", parts.layers.alerts, "scrim");
    auto& card = MakeFramed(parts, "NoConnectionScreen/Card", &alert, { 90, 640, 900, 640 }, "card");
    MakeLabel(parts, "NoConnectionScreen/Title", &card, { 60, 60, 780, 140 }, "No Internet Connection", "card-heading");
    MakeLabel(parts, "NoConnectionScreen/Message", &card, { 60, 220, 780, 200 },
        "Orvane can't reach its content right now. Check your connection and try again.", "body");
    // Inside the 900-wide card, 270 + 360 + 270 centres the button; it starts 50 below the
    // message, which ends at 220 + 200 = 420.
    auto& gotIt = MakeButton(parts, "NoConnectionScreen/_GotItButton", &card, { 270, 470, 360, 120 }, "Got it", "Got it");
    parts.noConnectionScreen = std::make_unique<NoConnectionScreen>(*parts.services, gotIt, alert.AddPanel());

    // Above everything, clear of the About screen's navigation bar.
    auto& toast = MakeFramed(parts, "Toast/_Canvas", parts.layers.toasts, { 90, 1500, 900, 170 }, "toast");
    auto& message = *MakeLabel(parts, "Toast/_Message", &toast, { 30, 10, 840, 150 }, "", "toast-text").GetText();
    parts.toast = std::make_unique<Toast>(*parts.services, toast.AddPanel(), message);
}

void BuildStateController(Scene::Parts& parts)
{
    auto& back = MakeButton(parts, "AppStateController/BackButton", parts.layers.chrome, { 24, 48, 120, 120 }, "\u2039", "Back", "back-button");

    parts.appStateController = std::make_unique<AppStateController>(*parts.services);
    auto& controller = *parts.appStateController;
    controller.BackButton = &back;
    parts.input.AddBackButton(back.Owner());
    // These are copies of the pointers' current values: a part created after this point would
    // leave null here.
    controller._LoadScreen = parts.loadScreen.get();
    controller._NoInternetScreen = parts.noConnectionScreen.get();
    controller._ConnectionUtility = parts.connectionUtility.get();
    controller._AnalyticsController = parts.analyticsController.get();
    BuildStates(parts);

    parts.screenController = std::make_unique<ScreenController>();
    parts.dataController = std::make_unique<DataController>();
    parts.app = std::make_unique<OrvaneApp>(parts.device);
    parts.app->_AppStateController = &controller;
    parts.app->_ContentController = parts.contentController.get();
    parts.app->_DataController = parts.dataController.get();
}

}
