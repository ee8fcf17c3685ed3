/*
 * Fills a ContentSpace with linked entries, assets and the image files behind them. Make sets the
 * credentials, adds the section entries if asked, then adds one entry, one asset and one PNG for
 * each gallery number. Names derived from that number tie the three together: the entry links the
 * asset's id, and the asset's url ends in the key used in Files. No clock or random source is
 * read, so equal options give equal spaces.
 */
#include "tools/content-service/synthetic_space.h"

#include "tools/content-service/png_image.h"

#include <cstdio>

namespace orvane {

using json = nlohmann::ordered_json;

namespace {

// The same moment as the createdAt text in Sys; change the two together.
constexpr std::time_t CREATED = 1709287200; // 2024-03-01T10:00:00Z
constexpr const char* UPDATED_AT = "2024-03-02T12:30:00.000Z";

// Pads to three digits: 7 gives "gallery-item-007". From 1000 on the number simply grows longer,
// and text order no longer follows number order.
std::string Numbered(const char* prefix, int number, const char* suffix = "")
{
    char text[64];
    std::snprintf(text, sizeof text, "%s%03d%s", prefix, number, suffix);
    return text;
}

// Holds only the target's id and kind. Nothing here checks that the target exists, so ids must
// match by spelling.
json Link(const char* linkType, const std::string& id)
{
    return { { "sys", { { "type", "Link" }, { "linkType", linkType }, { "id", id } } } };
}

json Sys(const std::string& id, const char* type, int revision, const char* contentType = nullptr)
{
    json sys = { { "id", id }, { "type", type }, { "revision", revision }, { "createdAt", "2024-03-01T10:00:00.000Z" }, { "updatedAt", UPDATED_AT } };
    // Assets pass no content type, and their sys then lacks the key instead of holding a null.
    if (contentType)
        sys["contentType"] = Link("ContentType", contentType);
    return sys;
}

json Entry(const std::string& id, const char* contentType, int revision, json fields)
{
    return { { "sys", Sys(id, "Entry", revision, contentType) }, { "fields", std::move(fields) } };
}

// The space is made without knowing a server address, so the url starts with a placeholder. The
// part after "/assets/" must equal the file's key in Files.
json ImageAsset(const std::string& id, const std::string& fileName, const std::string& title, int revision)
{
    return { { "sys", Sys(id, "Asset", revision) },
        { "fields", { { "title", title }, { "file", { { "url", std::string(ContentSpace::BASE_PLACEHOLDER) + "/assets/" + fileName }, { "fileName", fileName }, { "contentType", "image/png" } } } } } };
}

void AddAboutSections(ContentSpace& space)
{
    // The four links name the entries added below; renaming one means changing both places.
    space.Entries.push_back(Entry("about-sections", "aboutSections", 1, {
        { "title", "About" },
        { "sections", json::array({ Link("Entry", "section-about"), Link("Entry", "section-credits"), Link("Entry", "section-film"), Link("Entry", "section-gallery") }) },
    }));
    space.Entries.push_back(Entry("section-about", "section", 2, {
        { "sectionIdentifier", "about" },
        { "title", "About" },
        { "overviewContent", "A concert film and its **companion** app." },
        { "appTitle", "Orvane" },
        { "appInfo", "Version 1.0. Made for the film." },
    }));
    // The list mixes bold, emphasis, a line break and a link, so code that shows it meets each of
    // them.
    space.Entries.push_back(Entry("section-credits", "section", 3, {
        { "sectionIdentifier", "credits" },
        { "title", "Credits" },
        { "creditsOverview", "The people who made the film." },
        { "creditsList", "**Director** A. Person\n*Camera* [B. Person](https://example.com/b)" },
    }));
    space.Entries.push_back(Entry("section-film", "section", 4, {
        { "sectionIdentifier", "film" },
        { "title", "The Film" },
        { "filmDescription", "One night, one stage, one orchestra." },
        { "youTubeUrl", "https://example.com/watch?v=trailer" },
        { "posterImage", Link("Asset", "poster") },
    }));
    // Carries no links to the gallery items, which are separate entries of type "galleryItem".
    space.Entries.push_back(Entry("section-gallery", "section", 1, {
        { "sectionIdentifier", "gallery" },
        { "title", "Gallery" },
    }));
    space.Assets.push_back(ImageAsset("poster", "poster.png", "Poster", 1));
    // Taller than wide, so the diagonal ends at the eighth row and the last four are plain.
    space.Files["poster.png"] = SpaceFile { PngImage::Make(8, 12, 20, 20, 40), CREATED };
}

}

std::string SyntheticSpace::ItemId(int number) { return Numbered("gallery-item-", number); }
std::string SyntheticSpace::AssetId(int number) { return Numbered("image-", number); }
std::string SyntheticSpace::FileName(int number) { return Numbered("image-", number, ".png"); }

ContentSpace SyntheticSpace::Make(const SyntheticSpaceOptions& options)
{
    ContentSpace space;
    space.SpaceId = SPACE_ID;
    space.AccessToken = ACCESS_TOKEN;
    if (options.withAboutSections)
        AddAboutSections(space);
    // Numbers start at 1, and a count of zero or less adds no items.
    for (int number = 1; number <= options.galleryItems; ++number) {
        json fields = {
            { "title", "Gallery image " + std::to_string(number) },
            { "fullImageFile", Link("Asset", AssetId(number)) },
        };
        // Even items have no description key at all, which gives readers both cases to handle.
        if (number % 2 == 1)
            fields["description"] = "Description of image " + std::to_string(number) + ".";
        space.Entries.push_back(Entry(ItemId(number), "galleryItem", number, std::move(fields)));
        space.Assets.push_back(ImageAsset(AssetId(number), FileName(number), "Image " + std::to_string(number), number));
        // Wraps at 256: item 1 gives 37 and item 7 gives 3. As 37 is odd, a shade first repeats
        // after 256 items.
        const auto shade = static_cast<std::uint8_t>((number * 37) % 256);
        space.Files[FileName(number)] = SpaceFile {
            PngImage::Make(options.imageSide, options.imageSide, shade, static_cast<std::uint8_t>(255 - shade), static_cast<std::uint8_t>((number * 91) % 256)),
            CREATED,
        };
    }
    return space;
}

}
