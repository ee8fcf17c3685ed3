#pragma once

#include "tools/content-service/content_space.h"

namespace orvane {

struct SyntheticSpaceOptions {
    int galleryItems = 12;
    // Side of each generated square PNG, in pixels.
    int imageSide = 8;
    // The aboutSections entry and its about, credits, film and gallery section entries.
    bool withAboutSections = true;
};

// A space made in memory for tests and benchmarks. Its ids and texts are fixed, so tests may name them:
//   space "orvanetest01", token SyntheticSpace::ACCESS_TOKEN;
//   content type "aboutSections": one entry "about-sections" whose fields.sections links the entries
//     "section-about", "section-credits", "section-film", "section-gallery" (content type "section");
//     the film section links the asset "poster" in fields.posterImage;
//   content type "galleryItem": "gallery-item-001" ... with fields.title "Gallery image 1" ...,
//     fields.description on odd-numbered items only, and fields.fullImageFile linking "image-001" ...;
//   assets "image-001" ... with files "image-001.png" ... (revision = item number, distinct colours).
class SyntheticSpace {
public:
    static constexpr const char* SPACE_ID = "orvanetest01";
    static constexpr const char* ACCESS_TOKEN = "OrvaneSyntheticAccessToken0123456789abcdef0";

    static ContentSpace Make(const SyntheticSpaceOptions& options = {});
    static ContentSpace Gallery(int items) { return Make({ items, 8, true }); }

    static std::string ItemId(int number);
    static std::string AssetId(int number);
    static std::string FileName(int number);
};

}
