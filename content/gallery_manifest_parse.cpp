/*
 * Reads a manifest's JSON body into item and asset records and hands them to the model. Parse
 * opens the body and passes each list to ReadRecords, which calls ReadItem or ReadAsset per
 * element and sorts the failures: a fault of one record drops that record, while another kind ends
 * the parse. The two RecordsRead tallies live in Parse beyond the walk, so that it can tell an
 * empty item list from one whose records were all dropped. ApplyTo gives the records away, so
 * WriteParseLog has to run before it.
 */
#include "content/gallery_manifest_parse.h"

#include "content/content_model.h"
#include "content/manifest_reading.h"
#include "platform/core/log.h"

#include <optional>
#include <unordered_set>

namespace orvane {

namespace {

using Reading = ManifestReading;

// What a list of records held: its elements, and why the first one left out was.
struct RecordsRead {
    // Counts the elements met, kept or not, so zero means that the list was empty or absent.
    std::size_t Elements = 0;
    std::optional<JsonFailure> FirstLeftOut;
};

// Reads `member`, whose elements are records, into `records`; a record that cannot be read is
// left out with a warning naming it.
template <class Record, class ReadRecord>
JsonStatus ReadRecords(JsonValue& member, std::string_view name, std::string_view what, std::vector<Record>& records,
    RecordsRead& read, ReadRecord readRecord)
{
    if (auto status = Reading::ExpectKind(member, JsonKind::Array, name); !status)
        return status;
    // A second member of the same name replaces the first, as in any JSON reader.
    records.clear();
    // The tally restarts together with the records. Were it kept, an empty list that replaced a
    // full one would look like a list whose records all failed.
    read = {};
    return member.ForEachElement([&](JsonValue& element, std::size_t index) -> JsonStatus {
        ++read.Elements;
        auto record = readRecord(element);
        if (record) {
            records.push_back(std::move(*record));
            return {};
        }
        // Only a fault of the record itself may be skipped. Any other failure is returned, which
        // fails the whole parse; the index and then the list's name are put around it, from the
        // inside out.
        if (!Reading::IsRecordFault(record.Failure()))
            return std::move(record).Failure().Within(index).Within(name);
        DebugLog::Warning(std::string(what) + " " + std::to_string(index) + " left out of the gallery: "
            + record.Failure().Text());
        // Later faults are only logged. The failure is moved from here, so the warning that reads
        // its text has to come first.
        if (!read.FirstLeftOut)
            read.FirstLeftOut = std::move(record).Failure().Within(index).Within(name);
        return {};
    });
}

}

// A failure returns at once, so a half-filled record never reaches the list.
JsonResult<GalleryItemData> GalleryManifestParse::ReadItem(JsonValue item)
{
    GalleryItemData record;
    auto sys = item.Member("sys");
    if (!sys)
        return std::move(sys).Failure();
    if (auto status = Reading::ReadRawString(*sys, { "id" }, record.Id); !status)
        return std::move(status).Failure().Within("sys");
    if (auto status = Reading::ReadRevision(*sys, { "revision" }, record.Revision); !status)
        return std::move(status).Failure().Within("sys");

    auto fields = item.Member("fields");
    if (!fields)
        return std::move(fields).Failure();
    if (auto status = Reading::ReadRawString(*fields, { "title" }, record.Title); !status)
        return std::move(status).Failure().Within("fields");
    // Two layers are tested in turn: the result, which fails when the member cannot be read, and
    // the optional inside it, which is empty when there is no description and leaves the string
    // empty.
    auto description = fields->OptionalRawStringAt({ "description" });
    if (!description)
        return std::move(description).Failure().Within("fields");
    if (*description)
        record.Description.assign(**description);
    // Nothing here checks that the asset exists. The item is kept either way, and
    // WarnOfMissingAssets reports the ones without a match.
    if (auto status = Reading::ReadRawString(*fields, { "fullImageFile", "sys", "id" }, record.AssetID); !status)
        return std::move(status).Failure().Within("fields");
    return record;
}

JsonResult<AssetData> GalleryManifestParse::ReadAsset(JsonValue asset)
{
    AssetData record;
    auto sys = asset.Member("sys");
    if (!sys)
        return std::move(sys).Failure();
    if (auto status = Reading::ReadRawString(*sys, { "id" }, record.Id); !status)
        return std::move(status).Failure().Within("sys");
    // Nothing reads the time of the last change, so an asset without one is still usable.
    auto updatedAt = sys->OptionalRawStringAt({ "updatedAt" });
    // An absent time leaves UpdatedAt empty, but a failed read of it still rejects the asset.
    if (!updatedAt)
        return std::move(updatedAt).Failure().Within("sys");
    if (*updatedAt)
        record.UpdatedAt.assign(**updatedAt);
    if (auto status = Reading::ReadRevision(*sys, { "revision" }, record.Revision); !status)
        return std::move(status).Failure().Within("sys");
    // The whole path is given from the asset itself, so no Within follows as it does for the
    // members read from `sys`.
    if (auto status = Reading::ReadRawString(asset, { "fields", "file", "url" }, record.FileName); !status)
        return std::move(status).Failure();
    return record;
}

JsonResult<GalleryManifest> GalleryManifestParse::Parse(const std::string& body)
{
    auto response = Reading::Open(body);
    if (!response)
        return std::move(response).Failure();
    GalleryManifest manifest;
    RecordsRead items;
    RecordsRead assets;
    auto walked = Reading::WalkResponse(
        *response,
        [&](JsonValue& list) {
            return ReadRecords(list, "items", "Gallery item", manifest.Items, items, [](JsonValue& item) { return ReadItem(item); });
        },
        [&](std::string_view name, JsonValue& list) -> JsonStatus {
            // Linked lists of other names succeed without adding a record, so their presence does
            // not fail the manifest.
            if (name != "Asset")
                return {};
            return ReadRecords(list, name, "Gallery asset", manifest.Assets, assets, [](JsonValue& asset) { return ReadAsset(asset); });
        },
        [](std::string_view, JsonValue&) { return JsonStatus {}; });
    if (!walked)
        return std::move(walked).Failure();
    // Items of which none can be shown are a broken answer, not an emptied gallery: taking it would
    // replace a good cached copy with nothing. No items at all is an emptied gallery, and is taken.
    if (items.Elements > 0 && manifest.Items.empty()) {
        // FirstLeftOut is set whenever this point is reached: elements were counted and none was
        // kept, so the first was left out. Three items that all lack a title give Elements 3 and
        // no Items, and the text says "none of the 3 items is usable".
        const JsonFailure& first = *items.FirstLeftOut;
        return JsonFailure { first.Error, "items",
            "none of the " + std::to_string(items.Elements) + " items is usable (the first: " + first.Text() + ")" };
    }
    return manifest;
}

void GalleryManifest::ApplyTo(ContentModel& model) &&
{
    // Both vectors are moved from, which is why the method needs an rvalue; the caller must not
    // read the manifest afterwards.
    model.SetAssetData(std::move(Assets));
    model.SetGalleryItems(std::move(Items));
}

void GalleryManifest::WriteParseLog() const
{
    for (const auto& asset : Assets) {
        DebugLog::Info("Parse media assets");
        DebugLog::Info(std::to_string(asset.Revision));
    }
    for (const auto& item : Items)
        DebugLog::Info("Revision: " + std::to_string(item.Revision));
    WarnOfMissingAssets();
}

void GalleryManifest::WarnOfMissingAssets() const
{
    // The views point into the Id strings of Assets, so the set must not outlive them.
    std::unordered_set<std::string_view> assets;
    for (const auto& asset : Assets)
        assets.insert(asset.Id);
    for (const auto& item : Items) {
        if (!assets.contains(item.AssetID))
            DebugLog::Warning("Gallery item " + item.Id + " (" + item.Title + ") is shown with a placeholder: its image asset " + item.AssetID
                + " is not in the manifest");
    }
}

}
