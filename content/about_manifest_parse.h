#pragma once

#include "content/section_records.h"
#include "platform/core/json/json.h"

#include <optional>
#include <string_view>

namespace orvane {

class ContentModel;

// The sections found in an about manifest; a section the manifest lacks stays empty.
struct AboutManifest {
    std::optional<AboutModel> About;
    std::optional<CreditsModel> Credits;
    std::optional<FilmModel> Film;
    // How many "about" entries the manifest holds (each is logged as the parse meets it).
    int AboutEntries = 0;

    // Sets the sections found; the model keeps its record of a section that is missing here.
    void ApplyTo(ContentModel& model) &&;
    // "Parrse about raw" once per "about" entry.
    void WriteParseLog() const;
};

// Picks the about, credits and film sections out of the body of an about-manifest response.
// The sections are the entries of `includes.Entry` whose `fields.sectionIdentifier` is exactly
// "about", "credits" or "film" (compared as the text between the quotes); any other entry, "gallery"
// included, is passed over without a word. Each section entry is mapped by the object mapper from
// its JSON text into its record; a later entry of the same section replaces an earlier one.
//
// The body is usable when it is one JSON object, whole, with an `items` array (not read further),
// that yields at least one of the three sections: a body without them would replace a good cached
// copy with nothing. Anything else fails with a reason for the log, and the caller keeps its cached
// copy. A section entry that the mapper cannot map is left out with a warning; the section then
// keeps what the model had.
class AboutManifestParse {
public:
    static JsonResult<AboutManifest> Parse(std::string_view body);
};

}
