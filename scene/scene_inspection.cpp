/*
 * Forwards each question to the live part inside the scene, reached through the friendship Scene
 * grants, so an answer is current at the time of the call. Returned references point to objects
 * the scene's parts own. Apart from the current state, pointers are followed unchecked, so the
 * scene must be fully built.
 */
#include "scene/scene_inspection.h"

#include "scene/scene.h"
#include "scene/scene_parts.h"

#include "app/base_app_state.h"
#include "content/gallery_textures.h"
#include "screens/you_tube_film_overlay.h"

namespace orvane {

FileUtility& SceneInspection::Files() { return *_Scene._Parts->fileUtility; }

ContentModel& SceneInspection::LoadedContent() { return *_Scene._Parts->contentModel; }

bool SceneInspection::Connected() const { return _Scene._Parts->connectionUtility->IsConnected(); }

Browser& SceneInspection::PlatformBrowser() { return *_Scene._Parts->about.browser; }

Clipboard& SceneInspection::PlatformClipboard() { return *_Scene._Parts->clipboard; }

const std::string& SceneInspection::TrailerUrl() const { return _Scene._Parts->about.filmOverlay->TrailerUrl(); }

// A plain pointer, since the About parts own the module.
GalleryModule& SceneInspection::Gallery() { return *_Scene._Parts->gallery.module; }

ImgeLoadScreen& SceneInspection::GalleryProgress() { return *_Scene._Parts->gallery.loadScreen; }

int SceneInspection::GalleryPictureLoads() const { return _Scene._Parts->gallery.textures->LoadsStarted(); }

std::string SceneInspection::CurrentStateName() const
{
    auto* state = _Scene._Parts->appStateController->CurrentState();
    // No state is current before start-up has entered one.
    return state ? state->Name() : std::string();
}

bool SceneInspection::Transitioning() const { return _Scene._Parts->appStateController->IsPerformingTransition(); }

}
