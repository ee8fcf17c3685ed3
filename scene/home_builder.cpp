/*
 * Lays out the home screen as one element tree and hands its pieces to two owners. The title, the
 * earth's holder and the buttons become transition parts of the screen object, while the state
 * object gets that screen, the clickable buttons and the earth's rectangle. The platform services,
 * the layers and the state controller must exist beforehand, since all three are used here.
 */
#include "scene/scene_builders.h"

namespace orvane {

namespace {

TransitionElement Part(Element& element) { return TransitionElement(element.AddPanel()); }

}

void BuildHome(Scene::Parts& parts)
{
    auto& screen = MakeElement(parts, "HomeScreen/_Canvas", parts.layers.states, "screen");
    parts.ui.Alias("HomeState/HomeScreen", screen);
    auto& title = MakeLabel(parts, "HomeScreen/_OrvaneTitle", &screen, { 90, 250, 900, 220 }, "ORVANE", "title");
    MakeLabel(parts, "HomeScreen/Subtitle", &title, { 0, 190, 900, 80 }, "A concert among the stars", "subtitle");
    // The 600-wide holder is centred in the 1080-wide layout: 240 + 600 + 240.
    auto& earthHolder = MakeFramed(parts, "HomeScreen/_EarthImage", &screen, { 240, 560, 600, 600 });
    // The tilt moves the earth about its resting place: (0, -180) at the reference attitude.
    auto& earth = MakeFramed(parts, "HomeState/_Earth", &earthHolder, { 0, 180, 600, 600 }, "planet");
    earth.AddImage().SetSource("earth.png");
    auto& concert = MakeButton(parts, "HomeState/ConcertButton", &screen, { 165, 1300, 750, 160 }, "Concert Experience", "Concert Experience", "primary-button");
    parts.ui.Alias("HomeScreen/_ConcertButton", concert.Owner());
    auto& about = MakeButton(parts, "HomeState/AboutButton", &screen, { 165, 1500, 750, 160 }, "About", "About", "secondary-button");
    parts.ui.Alias("HomeScreen/_AboutButton", about.Owner());

    parts.homeScreen = std::make_unique<HomeScreen>(*parts.services, screen, Part(title), Part(earthHolder), Part(concert.Owner()), Part(about.Owner()));
    // The state gets the inner earth's rectangle, not the holder's, so tilting and the screen's
    // transitions work on different elements and don't overwrite each other.
    parts.homeState = std::make_unique<HomeState>(*parts.homeScreen, concert, about, earth.Rect());
    parts.homeState->ShowBackButton = false;
    // The controller keeps a plain pointer; `parts` owns the state.
    parts.appStateController->HomeState = parts.homeState.get();

    // The parallax experiment sits on an element of its own that the scene leaves inactive.
    auto& parallaxEarth = MakeElement(parts, "Parallaxtest/_Earth", &screen);
    parallaxEarth.SetActive(false);
    parts.parallax = std::make_unique<Parallaxtest>(parts.loop, parts.device, parallaxEarth.Rect());
}

}
