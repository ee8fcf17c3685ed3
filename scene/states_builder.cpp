#include "scene/scene_builders.h"

namespace orvane {

void BuildStates(Scene::Parts& parts)
{
    BuildHome(parts);
}

std::string CurrentModuleJson(const Scene::Parts&) { return "null"; }

}
