#pragma once

#include "content/gallery_records.h"
#include "platform/core/json/json.h"

#include <string>
#include <vector>

namespace orvane {

class ContentModel;

// What a gallery manifest holds: the items (the grid's order) and their image assets (the
// download's order), both in the service's order.
struct GalleryManifest {
    std::vector<AssetData> Assets;
    std::vector<GalleryItemData> Items;

    // Replaces the model's AssetData and GalleryItems whole.
    void ApplyTo(ContentModel& model) &&;
    // The parse's info lines, in order: per asset "Parse media assets" and then its revision
    // alone, then per item "Revision: " and its revision; then WarnOfMissingAssets.
    void WriteParseLog() const;
    // A warning for each item whose image asset the manifest does not hold: it shows a placeholder.
    void WarnOfMissingAssets() const;
};

// Turns the body of a gallery-manifest response into records, member by member. Strings are the
// text between their quotes, escapes undecoded; a missing description is the empty string.
//
// The body is usable when it is one JSON object, whole, with an `items` array; `includes` and
// `includes.Asset` may be absent (the service leaves them out when nothing is linked) and then give
// no assets. Anything else fails with a reason for the log, and the caller keeps its cached copy.
// A single item or asset that lacks what the gallery needs (an item's sys.id, integer
// sys.revision, fields.title and fields.fullImageFile.sys.id; an asset's sys.id, integer
// sys.revision and fields.file.url) is left out with a warning, and the rest is kept. A body whose
// `items` hold records but none usable fails, naming the first record's fault; an empty `items`
// (an emptied gallery) is usable.
class GalleryManifestParse {
public:
    // Reads `body` where it lies when it has room for the reader's padding.
    static JsonResult<GalleryManifest> Parse(const std::string& body);

    // One element of `items` or of `includes.Asset`.
    static JsonResult<GalleryItemData> ReadItem(JsonValue item);
    static JsonResult<AssetData> ReadAsset(JsonValue asset);
};

}
