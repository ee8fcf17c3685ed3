#pragma once

#include "driver/script_runner.h"
#include "scene/scene.h"

#include <sstream>
#include <string>

namespace orvane {

// Runs `script` on `scene` through the driver's script runner; what the script printed.
inline std::string RunScript(Scene& scene, const std::string& script)
{
    std::ostringstream out;
    ScriptRunner runner(scene, out);
    std::istringstream in(script);
    runner.Run(in);
    return out.str();
}

}
