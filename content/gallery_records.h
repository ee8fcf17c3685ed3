#pragma once

#include <string>

namespace orvane {

// The records of the gallery manifest, read member by member. Their strings are the characters
// between the quotes of the JSON text, escape sequences undecoded (the detail overlay decodes the
// description before it shows it).

struct GalleryItemData {
    std::string Id;
    std::string Title;
    // Empty when the item has no description.
    std::string Description;
    // The Id of the item's image asset: the key into the model's texture lookup.
    std::string AssetID;
    int Revision = 0;
    bool operator==(const GalleryItemData&) const = default;
};

struct AssetData {
    std::string Id;
    std::string UpdatedAt;
    // The image address without its scheme ("//images.example/x.jpg"); downloads put "https:" first.
    std::string FileName;
    int Revision = 0;
    bool operator==(const AssetData&) const = default;
};

// Which revision of an asset the device holds; kept in the data folder's "/imageVersion.txt".
struct ImageVersionData {
    std::string Id;
    int Revision = 0;
    bool operator==(const ImageVersionData&) const = default;
};

}
