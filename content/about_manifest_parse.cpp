/*
 * Turns an about-manifest body into up to three optional records and hands them to the content
 * model. Parse walks the response and passes only the "Entry" list to ReadEntries, which routes
 * entries by section identifier to MapSection. Structural failures travel back as a status and
 * fail the parse, while a record that cannot be mapped costs only its own entry. ApplyTo then
 * moves the records into the model.
 */
#include "content/about_manifest_parse.h"

#include "content/content_model.h"
#include "content/manifest_reading.h"
#include "content/record_json.h"
#include "platform/core/log.h"

namespace orvane {

namespace {

using Reading = ManifestReading;

// Assigns only after a successful mapping, so a broken later entry leaves an earlier good record
// of the same section in place.
template <class Record>
void MapSection(std::string_view entryText, std::size_t index, std::string_view section, std::optional<Record>& target)
{
    auto record = JsonMapper::Map<Record>(entryText);
    if (!record) {
        DebugLog::Warning("About manifest entry " + std::to_string(index) + " (" + std::string(section)
            + ") left out: " + record.Failure().Text());
        return;
    }
    target = std::move(*record);
}

JsonStatus ReadEntries(JsonValue& entries, AboutManifest& manifest)
{
    if (auto status = Reading::ExpectKind(entries, JsonKind::Array, "Entry"); !status)
        return status;
    return entries.ForEachElement([&](JsonValue& entry, std::size_t index) -> JsonStatus {
        auto text = entry.Text();
        // The location is built from the inside out: first the index, then the list's name.
        if (!text)
            return std::move(text).Failure().Within(index).Within("Entry");
        auto section = Reading::RawStringAt(*text, { "fields", "sectionIdentifier" });
        // An entry without a readable identifier reports success, so it does not fail the parse.
        if (!section)
            return {};
        if (*section == "about") {
            // Counted before mapping, so an entry that is then left out still gets its log line.
            ++manifest.AboutEntries;
            MapSection(*text, index, *section, manifest.About);
        } else if (*section == "credits") {
            MapSection(*text, index, *section, manifest.Credits);
        } else if (*section == "film") {
            MapSection(*text, index, *section, manifest.Film);
        }
        return {};
    });
}

}

JsonResult<AboutManifest> AboutManifestParse::Parse(std::string_view body)
{
    auto response = Reading::Open(body);
    if (!response)
        return std::move(response).Failure();
    AboutManifest manifest;
    // The items are not read: the section entries are the linked ones.
    auto walked = Reading::WalkResponse(
        *response, [](JsonValue&) { return JsonStatus {}; },
        [&](std::string_view name, JsonValue& list) -> JsonStatus {
            if (name != "Entry")
                return {};
            return ReadEntries(list, manifest);
        },
        [](std::string_view, JsonValue&) { return JsonStatus {}; });
    if (!walked)
        return std::move(walked).Failure();
    // A body with none of the sections the app shows (no linked entries, none identified) is no
    // manifest: taking it would replace a good cached copy with nothing.
    if (!manifest.About && !manifest.Credits && !manifest.Film)
        return JsonFailure { JsonError::MissingMember, "includes.Entry", "no about, credits or film section" };
    return manifest;
}

// Callable only on an rvalue, because it empties the records: use
// `std::move(manifest).ApplyTo(model)` and do not apply the same manifest twice.
void AboutManifest::ApplyTo(ContentModel& model) &&
{
    if (About)
        model.SetAboutContent(std::move(*About));
    if (Credits)
        model.SetCreditsContent(std::move(*Credits));
    if (Film)
        model.SetFilmContent(std::move(*Film));
}

void AboutManifest::WriteParseLog() const
{
    for (int i = 0; i < AboutEntries; ++i)
        DebugLog::Info("Parrse about raw");
}

}
