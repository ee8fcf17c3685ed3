/*
 * Parses a JSON text and copies its string members into a Settings object the caller has already
 * filled. Members are applied one at a time as they are walked, so later damage does not undo
 * earlier ones.
 */
#include "web/program/site_settings.h"

#include "platform/core/json/json.h"
#include "platform/core/log.h"

#include <string>

namespace orvane {

void ApplySiteSettings(std::string_view json, Settings& settings)
{
    auto document = JsonDocument::Parse(json);
    if (!document) {
        DebugLog::Warning("The site's settings file is not JSON (" + document.Failure().Text() + "); using the built-in settings");
        return;
    }
    auto root = document->Root();
    // Folds a failed root into the same result type, so one test covers both a failure and a wrong
    // kind, such as a top-level array.
    auto kind = root ? root->Kind() : JsonResult<JsonKind>(root.Failure());
    if (!kind || *kind != JsonKind::Object) {
        DebugLog::Warning("The site's settings file is not one JSON object; using the built-in settings");
        return;
    }
    auto status = root->ForEachMember([&](std::string_view name, JsonValue& value) {
        const std::string key(name);
        if (key == Settings::ANALYTICS_API_SECRET) {
            DebugLog::Warning("The site's settings hold an analytics API secret: ignored, a public site must never carry it "
                              "(the relay at analytics.endpoint adds it)");
            return;
        }
        auto text = value.String();
        if (!text) {
            DebugLog::Warning("Site setting " + key + " is not a string; ignored");
            return;
        }
        // Set reports false for a key it does not know, which leaves the other members unaffected.
        if (!settings.Set(key, *text))
            DebugLog::Warning("Unknown site setting " + key + "; ignored");
    });
    // Finish runs only after a clean walk; otherwise its result would replace the walk's failure.
    if (status)
        status = document->Finish();
    if (!status)
        DebugLog::Warning("The site's settings file is damaged (" + status.Failure().Text() + "); the settings read before it apply");
}

}
