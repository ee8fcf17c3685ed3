/*
 * Specializes JsonRecord for the section and gallery records, giving each a compile-time FIELDS
 * tuple that pairs a JSON member name with a pointer to the C++ member. The descriptions nest as
 * the records do: a model leads to its Sys and Fields, and a film's fields lead on to a linked
 * asset and its system data. A member missing from its tuple is unknown to code that goes by
 * FIELDS, so a new record member needs an entry here too. Code that maps one of these records must
 * include this header first, since a specialization has to be declared before its first use.
 */
#pragma once

#include "content/gallery_records.h"
#include "content/section_records.h"
#include "platform/core/json/json.h"

// How the object mapper sees the records it reads and writes: each record's properties in
// declaration order. Member names in the JSON match them without regard to case ("sys" fills Sys).

namespace orvane {

template <>
struct JsonRecord<SystemInfo> {
    // The member pointer carries the target type, so Revision is text here while the JSON has a
    // number.
    static constexpr auto FIELDS = std::make_tuple(JsonField { "Id", &SystemInfo::Id },
        JsonField { "UpdatedAt", &SystemInfo::UpdatedAt }, JsonField { "Revision", &SystemInfo::Revision });
};

template <>
struct JsonRecord<LinkedAsset> {
    // A link has no data of its own beyond Sys, so the asset's identifier sits one level down, at
    // sys.id.
    static constexpr auto FIELDS = std::make_tuple(JsonField { "Sys", &LinkedAsset::Sys });
};

template <>
struct JsonRecord<AboutFields> {
    static constexpr auto FIELDS = std::make_tuple(JsonField { "SectionIdentifier", &AboutFields::SectionIdentifier },
        JsonField { "Title", &AboutFields::Title }, JsonField { "OverviewContent", &AboutFields::OverviewContent },
        JsonField { "AppTitle", &AboutFields::AppTitle }, JsonField { "AppInfo", &AboutFields::AppInfo });
};

template <>
struct JsonRecord<AboutModel> {
    static constexpr auto FIELDS
        = std::make_tuple(JsonField { "Sys", &AboutModel::Sys }, JsonField { "Fields", &AboutModel::Fields });
};

template <>
struct JsonRecord<CreditsFields> {
    static constexpr auto FIELDS = std::make_tuple(JsonField { "SectionIdentifier", &CreditsFields::SectionIdentifier },
        JsonField { "Title", &CreditsFields::Title }, JsonField { "CreditsOverview", &CreditsFields::CreditsOverview },
        JsonField { "CreditsList", &CreditsFields::CreditsList });
};

template <>
struct JsonRecord<CreditsModel> {
    static constexpr auto FIELDS
        = std::make_tuple(JsonField { "Sys", &CreditsModel::Sys }, JsonField { "Fields", &CreditsModel::Fields });
};

template <>
struct JsonRecord<FilmFields> {
    // PosterImage is an optional LinkedAsset, so its contents are described by that record's own
    // FIELDS. As case is ignored, "youTubeUrl" fills YouTubeUrl; two names differing only in case
    // could not be told apart.
    static constexpr auto FIELDS = std::make_tuple(JsonField { "SectionIdentifier", &FilmFields::SectionIdentifier },
        JsonField { "Title", &FilmFields::Title }, JsonField { "FilmDescription", &FilmFields::FilmDescription },
        JsonField { "YouTubeUrl", &FilmFields::YouTubeUrl }, JsonField { "PosterImage", &FilmFields::PosterImage });
};

template <>
struct JsonRecord<FilmModel> {
    static constexpr auto FIELDS
        = std::make_tuple(JsonField { "Sys", &FilmModel::Sys }, JsonField { "Fields", &FilmModel::Fields });
};

template <>
struct JsonRecord<GalleryFields> {
    static constexpr auto FIELDS = std::make_tuple(
        JsonField { "SectionIdentifier", &GalleryFields::SectionIdentifier }, JsonField { "Title", &GalleryFields::Title });
};

template <>
struct JsonRecord<GalleryModel> {
    // GalleryModel has no Fields member, so GalleryFields is not reached through it.
    static constexpr auto FIELDS = std::make_tuple(JsonField { "Sys", &GalleryModel::Sys });
};

// The versions file: "Id" and then "Revision" for each element.
template <>
struct JsonRecord<ImageVersionData> {
    static constexpr auto FIELDS = std::make_tuple(
        JsonField { "Id", &ImageVersionData::Id }, JsonField { "Revision", &ImageVersionData::Revision });
};

}
