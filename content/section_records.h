#pragma once

#include <optional>
#include <string>

namespace orvane {

// The records of the about manifest's section entries, filled by the object mapper. Strings are
// decoded. An absent string is the empty string: nothing in the app tells null from empty text.
// A record is made whole by one parse and replaced whole by the next; nothing edits it.

// System data of an entry or asset. Revision is text here (a number in the JSON becomes its
// decimal text), while the gallery records keep it as an integer.
struct SystemInfo {
    std::string Id;
    std::string UpdatedAt;
    std::string Revision;
    bool operator==(const SystemInfo&) const = default;
};

// A link to an asset; its Sys.Id is the asset's identifier.
struct LinkedAsset {
    SystemInfo Sys;
    bool operator==(const LinkedAsset&) const = default;
};

struct AboutFields {
    std::string SectionIdentifier;
    std::string Title;
    std::string OverviewContent;
    std::string AppTitle;
    std::string AppInfo;
    bool operator==(const AboutFields&) const = default;
};

struct AboutModel {
    SystemInfo Sys;
    AboutFields Fields;
    bool operator==(const AboutModel&) const = default;
};

struct CreditsFields {
    std::string SectionIdentifier;
    std::string Title;
    std::string CreditsOverview;
    std::string CreditsList;
    bool operator==(const CreditsFields&) const = default;
};

struct CreditsModel {
    SystemInfo Sys;
    CreditsFields Fields;
    bool operator==(const CreditsModel&) const = default;
};

struct FilmFields {
    std::string SectionIdentifier;
    std::string Title;
    std::string FilmDescription;
    std::string YouTubeUrl;
    // Empty when the entry has no poster link.
    std::optional<LinkedAsset> PosterImage;
    bool operator==(const FilmFields&) const = default;
};

struct FilmModel {
    SystemInfo Sys;
    FilmFields Fields;
    bool operator==(const FilmModel&) const = default;
};

struct GalleryFields {
    std::string SectionIdentifier;
    std::string Title;
    bool operator==(const GalleryFields&) const = default;
};

// The gallery section entry; the about-manifest parse skips that section, so nothing fills it.
struct GalleryModel {
    SystemInfo Sys;
    bool operator==(const GalleryModel&) const = default;
};

}
