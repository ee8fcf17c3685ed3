#pragma once

#include "content/gallery_records.h"
#include "platform/core/json/json.h"

#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// The recorded image versions and their file, "/imageVersion.txt": one JSON array of objects with
// "Id" (string) and then "Revision" (integer), without indentation, in the order of the assets.
class ImageVersions {
public:
    // One version per asset, in the assets' order.
    static std::vector<ImageVersionData> FromAssets(const std::vector<AssetData>& assets);
    static std::string Serialise(const std::vector<ImageVersionData>& versions);
    // Member names match without regard to case. Fails for text that is not such an array.
    static JsonResult<std::vector<ImageVersionData>> Parse(std::string_view text);
};

}
