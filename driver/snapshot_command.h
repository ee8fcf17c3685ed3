#pragma once

#include "scene/scene.h"

#include <filesystem>
#include <ostream>

namespace orvane {

// `orvane --snapshot DIR`: loads the content as a first start does (both manifests, with the
// settings' service and locale), fetches every gallery image the gallery shows, and writes those
// cache files to DIR with their index. Warnings go to `log`, one summary line to `out`. Exit code:
// 0 when the snapshot is whole, 1 when the content or an image could not be fetched.
int MakeSnapshot(SceneOptions options, const std::filesystem::path& dir, std::ostream& out, std::ostream& log);

}
