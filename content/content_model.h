#pragma once

#include "content/gallery_records.h"
#include "content/section_records.h"
#include "content/vocabulary_records.h"
#include "platform/core/texture_cache.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace orvane {

class FileUtility;

// The one in-memory store of the content: the section records of the about manifest, the gallery's
// items and assets, the downloaded textures and the recorded image versions. The content
// controller's parse steps write it; the About modules and the gallery only read it. A record is
// replaced whole, never edited. Properties that no parse has set yet are empty (null).
class ContentModel {
public:
    // Empties the texture lookup and reads the recorded image versions from the data folder's
    // "/imageVersion.txt" (of `files`). A missing file gives an empty lookup without a word; a file that cannot
    // be read or does not hold an array of versions gives an empty lookup and a warning.
    void Init(const FileUtility& files);

    // True when the pair (id, newVersionValue) is not recorded: an unknown id, or a recorded id at
    // another revision, higher or lower. Ids compare exactly, case included.
    bool HasNewVersion(std::string_view id, int newVersionValue) const;

    // Stays empty for the whole run.
    const std::optional<orvane::Content>& Content() const { return _Content; }

    const std::optional<AboutModel>& AboutContent() const { return _AboutContent; }
    void SetAboutContent(AboutModel about) { _AboutContent = std::move(about); }
    const std::optional<CreditsModel>& CreditsContent() const { return _CreditsContent; }
    void SetCreditsContent(CreditsModel credits) { _CreditsContent = std::move(credits); }
    const std::optional<FilmModel>& FilmContent() const { return _FilmContent; }
    void SetFilmContent(FilmModel film) { _FilmContent = std::move(film); }
    const std::optional<GalleryModel>& GalleryContent() const { return _GalleryContent; }
    void SetGalleryContent(GalleryModel gallery) { _GalleryContent = std::move(gallery); }

    // In the service's order; empty until the gallery manifest has been parsed.
    const std::vector<orvane::AssetData>& AssetData() const { return _AssetData; }
    void SetAssetData(std::vector<orvane::AssetData> assets) { _AssetData = std::move(assets); }
    const std::vector<GalleryItemData>& GalleryItems() const { return _GalleryItems; }
    void SetGalleryItems(std::vector<GalleryItemData> items) { _GalleryItems = std::move(items); }

    // Decoded pictures under a byte budget: the grid's under their asset identifiers, the pages'
    // under GalleryTextures' keys. The image download adds entries; the views share the textures,
    // and a picture given back comes again from the disk cache when it is shown again.
    TextureCache& TextureLookup() { return _TextureLookup; }
    const TextureCache& TextureLookup() const { return _TextureLookup; }

    const std::vector<ImageVersionData>& ImageVersionLookup() const { return _ImageVersionLookup; }
    void SetImageVersionLookup(std::vector<ImageVersionData> versions) { _ImageVersionLookup = std::move(versions); }

private:
    std::optional<orvane::Content> _Content;
    std::optional<AboutModel> _AboutContent;
    std::optional<CreditsModel> _CreditsContent;
    std::optional<FilmModel> _FilmContent;
    std::optional<GalleryModel> _GalleryContent;
    std::vector<orvane::AssetData> _AssetData;
    std::vector<GalleryItemData> _GalleryItems;
    TextureCache _TextureLookup;
    std::vector<ImageVersionData> _ImageVersionLookup;
};

}
