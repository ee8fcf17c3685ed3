#pragma once

#include "content/gallery_records.h"

#include <string>
#include <vector>

namespace orvane {

// Which addresses the gallery fetches for its assets, in asset order: the one list that the image
// download, the offline opening and the content snapshot all use. The grid cells and the detail
// pages show the same plain image of each asset, "https:" followed by its file address.
class GalleryImageAddresses {
public:
    static std::string Of(const AssetData& asset);
    static std::vector<std::string> Of(const std::vector<AssetData>& assets);
};

}
