#pragma once

#include <string>

namespace orvane {

class Browser;
class Clipboard;
class ContentModel;
class FileUtility;
class GalleryModule;
class ImgeLoadScreen;
class Scene;

// What tests, the soak and the benchmarks look at inside a built scene: components no run mode of
// the app reaches. Made by Scene::Inspect; lives no longer than its scene.
class SceneInspection {
public:
    explicit SceneInspection(Scene& scene)
        : _Scene(scene)
    {
    }

    // What the content controller has loaded: the texts, the gallery's items, assets and textures.
    ContentModel& LoadedContent();
    // Whether the connection probe last found the content service reachable.
    bool Connected() const;
    // The platform's browser, which the app's pages open in (the logging one unless made otherwise).
    Browser& PlatformBrowser();
    // The platform's clipboard, which an address goes on where no browser opens it.
    Clipboard& PlatformClipboard();
    // The address the film's trailer plays from.
    const std::string& TrailerUrl() const;
    // The About section's image gallery, and the progress screen of its download.
    GalleryModule& Gallery();
    ImgeLoadScreen& GalleryProgress();
    // Loads the gallery has started: pictures it asked for that were not in memory.
    int GalleryPictureLoads() const;
    // The current state's name ("HomeState", "AboutState", "ConcertExperienceState"); empty before
    // the first state is entered.
    std::string CurrentStateName() const;
    // True while one state hands over to the next.
    bool Transitioning() const;
    // The data folder and the writer that keeps its writes in order.
    FileUtility& Files();

private:
    Scene& _Scene;
};

}
