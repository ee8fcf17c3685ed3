/*
 * Builds the home, concert and about states and forwards the current-module query to the about
 * builder.
 */
#include "scene/scene_builders.h"

namespace orvane {

void BuildStates(Scene::Parts& parts)
{
    BuildHome(parts);
    BuildConcert(parts);
    BuildAbout(parts);
}

std::string CurrentModuleJson(const Scene::Parts& parts) { return AboutCurrentModuleJson(parts); }

}
