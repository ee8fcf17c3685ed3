#include "content/gallery_image_addresses.h"

namespace orvane {

std::string GalleryImageAddresses::Of(const AssetData& asset) { return "https:" + asset.FileName; }

std::vector<std::string> GalleryImageAddresses::Of(const std::vector<AssetData>& assets)
{
    std::vector<std::string> addresses;
    addresses.reserve(assets.size());
    for (const auto& asset : assets)
        addresses.push_back(Of(asset));
    return addresses;
}

}
