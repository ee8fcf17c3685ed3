#pragma once

#include "content/gallery_records.h"
#include "content/section_records.h"

#include <string>
#include <vector>

namespace orvane {

// Records of the content vocabulary that no flow creates, fills or reads: a typed form of a whole
// response and of a structured-text document. Kept as plain records for completeness.

struct Entry {
    SystemInfo Sys;
    // Untyped: the JSON text of the entry's fields.
    std::string Fields;
};

struct Includes {
    std::vector<orvane::Entry> Entry;
};

struct ManifestItem {
    SystemInfo Sys;
    std::string Id;
    std::string UpdatedAt;
    std::string Revision;
};

struct ContentfulManifest {
    std::vector<ManifestItem> Items;
    orvane::Includes Includes;
};

struct GalleryItemFields {
    std::string Title;
    std::string Description;
    SystemInfo FullImageFile;
};

struct GalleryCollection {
    std::vector<GalleryItemData> Items;
};

struct GalleryContentItem {
    std::string Path;
    std::string Title;
    std::string Description;
};

struct AboutContentSection {
    std::string Key;
    std::string Label;
    std::string Title;
    std::string Content;
};

struct Content {
    std::vector<AboutContentSection> About;
    std::vector<GalleryContentItem> Gallery;
};

struct AppContent {
    orvane::Content Content;
};

struct ContentData {
    std::string Uri;
};

struct ContentNode {
    ContentData Data;
    std::string Value;
    std::string NodeType;
};

struct ContentBlock {
    ContentData Data;
    std::vector<ContentNode> Content;
};

struct DocumentNode {
    ContentBlock Content;
};

struct SectionContentCollection {
    std::vector<ContentBlock> Content;
};

}
