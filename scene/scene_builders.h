#pragma once

#include "scene/scene_parts.h"

#include <memory>
#include <string>

namespace orvane {

class ImageDiskCache;

// Each builder creates one group of components with their elements and sets their references.
// They run in this order from Scene::Create.
void BuildPlatform(Scene::Parts& parts);
void BuildLayers(Scene::Parts& parts);
void BuildServices(Scene::Parts& parts);
// The platform's gallery image loader (and what it runs on) into parts.gallery; the platform's
// builder makes it, as it makes the HTTP client.
void BuildPlatformImageLoader(Scene::Parts& parts);
// The gallery's picture cache in the data folder, as every platform's loader keeps it.
std::unique_ptr<ImageDiskCache> OpenGalleryDiskCache(const Scene::Parts& parts);
void BuildStartupScreens(Scene::Parts& parts);
void BuildStateController(Scene::Parts& parts);

// The About screen's current module for the driver's "dump app", null when there is none.
std::string CurrentModuleJson(const Scene::Parts& parts);

// Small helpers for laying out elements in layout units (1080 x 1920).
Element& MakeElement(Scene::Parts& parts, const std::string& path, Element* parent, std::string style = {});
Element& MakeFramed(Scene::Parts& parts, const std::string& path, Element* parent, Rect frame, std::string style = {});
Element& MakeLabel(Scene::Parts& parts, const std::string& path, Element* parent, Rect frame, std::string text, std::string style);
Button& MakeButton(Scene::Parts& parts, const std::string& path, Element* parent, Rect frame, std::string caption, std::string accessibleName, std::string style = "button");

}

namespace orvane {

// The three application states and their screens; each state's module adds its own builder here.
void BuildStates(Scene::Parts& parts);
void BuildHome(Scene::Parts& parts);
void BuildAbout(Scene::Parts& parts);
// The About screen's current module as a JSON string, null when none.
std::string AboutCurrentModuleJson(const Scene::Parts& parts);
void BuildConcert(Scene::Parts& parts);
class AboutScreen;
class GalleryModule;
// The gallery module over the About screen's module frame, with its progress screen, detail overlay
// and image loader; ConnectGallery hands it the screen once that exists.
std::unique_ptr<GalleryModule> BuildGallery(Scene::Parts& parts, Element& screen, Panel& canvas, ScrollView& scroller, Element& content);
void ConnectGallery(Scene::Parts& parts, AboutScreen& screen);

}
