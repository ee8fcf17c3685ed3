#include "scene/scene_builders.h"

namespace orvane {

void BuildStates(Scene::Parts&) { }

std::string CurrentModuleJson(const Scene::Parts&) { return "null"; }

}
