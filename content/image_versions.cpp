/*
 * Reduces assets to pairs of identifier and revision, and leaves their JSON form to JsonMapper for
 * both writing and reading; a failed parse reaches the caller as the result, not as an empty list.
 */
#include "content/image_versions.h"

#include "content/record_json.h"

namespace orvane {

std::vector<ImageVersionData> ImageVersions::FromAssets(const std::vector<AssetData>& assets)
{
    std::vector<ImageVersionData> versions;
    versions.reserve(assets.size());
    for (const auto& asset : assets)
        versions.push_back({ asset.Id, asset.Revision });
    return versions;
}

std::string ImageVersions::Serialise(const std::vector<ImageVersionData>& versions)
{
    return JsonMapper::WriteArray(versions);
}

JsonResult<std::vector<ImageVersionData>> ImageVersions::Parse(std::string_view text)
{
    return JsonMapper::MapArray<ImageVersionData>(text);
}

}
