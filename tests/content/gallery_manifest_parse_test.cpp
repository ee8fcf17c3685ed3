/*
 * Checks how a gallery manifest is turned from JSON text into items and assets, and where the
 * parse draws the line between refusing a body, leaving out a record and keeping one with gaps.
 * Parse() gives a result that holds either the manifest or a failure, so each test checks it
 * before reading on. A parsed manifest can then write its log with WriteParseLog() and move into
 * the model with ApplyTo(). A CaptureLog collects what is logged while it exists, so the place
 * where a test creates it decides which lines it sees.
 */
#include "content/gallery_manifest_parse.h"

#include "content/content_model.h"
#include "content_test_support.h"
#include "platform/core/log.h"

namespace orvane {
namespace {

using testing::Fixture;

TEST(GalleryManifestParse, ReadsItemsAndAssetsInTheServiceOrderWithRawStrings)
{
    CaptureLog log;
    auto manifest = GalleryManifestParse::Parse(Fixture("gallery_manifest.json"));
    ASSERT_TRUE(manifest) << manifest.Failure().Text();
    EXPECT_EQ(manifest->Items,
        (std::vector<GalleryItemData> {
            { "item0", R"(Saturn \"rising\")", R"(First line\nSecond line with a \\ backslash and \u00e9)", "assetC", 4 },
            { "item1", "No description here", "", "assetA", 1 },
            { "item2", "Fields before sys", "", "assetB", 12 },
        }));
    // The assets keep their own order and are not sorted to match the items, which refer to C, A
    // and B. An asset that no item uses is kept too, and addresses stay as sent, without a scheme
    // and with %20 not decoded.
    EXPECT_EQ(manifest->Assets,
        (std::vector<AssetData> {
            { "assetA", "2023-05-03T01:02:03.456Z", "//images.example.net/k3vnb0ltq2xd/a/a.jpg", 2 },
            { "assetB", "2023-05-04T00:00:00.000Z", "//images.example.net/k3vnb0ltq2xd/b/b%20space.png", 1 },
            { "assetUnused", "2023-05-05T00:00:00.000Z", "//images.example.net/k3vnb0ltq2xd/u/u.webp", 9 },
            { "assetC", "2023-05-06T00:00:00.000Z", "//images.example.net/k3vnb0ltq2xd/c/c.jpg", 3 },
        }));
    EXPECT_TRUE(log.Lines().empty()) << "the parse itself is quiet; WriteParseLog says what it read";

    manifest->WriteParseLog();
    // Assets come first, with a fixed line and a revision line for each, then one line per item.
    // The numbers 2, 1, 9, 3 and 4, 1, 12 follow the order of the two lists above.
    EXPECT_EQ(log.Texts(LogLevel::Info),
        (std::vector<std::string> { "Parse media assets", "2", "Parse media assets", "1", "Parse media assets", "9",
            "Parse media assets", "3", "Revision: 4", "Revision: 1", "Revision: 12" }));

    ContentModel model;
    // An item from an earlier load, there to show that ApplyTo() replaces the list and does not
    // append to it.
    model.SetGalleryItems({ { "old", "", "", "", 0 } });
    // Copied first, because ApplyTo() is called on an rvalue and may move the items out of the
    // manifest.
    auto items = manifest->Items;
    std::move(*manifest).ApplyTo(model);
    EXPECT_EQ(model.GalleryItems(), items);
    EXPECT_EQ(model.AssetData().size(), 4u);
}

TEST(GalleryManifestParse, ABodyThatIsNotAGalleryManifestFailsWithAReason)
{
    auto gallery = Fixture("gallery_manifest.json");
    struct Case {
        std::string body;
        const char* reason;
    };
    // A null reason marks the bodies cut off partway, where the wording is left open and the
    // failure just has to count as malformed. The other cases name the member that is wrong, such
    // as includes.Asset, and the type found in its place.
    const Case cases[] = {
        { "", "not JSON" },
        { "<html>502 Bad Gateway</html>", "not JSON" },
        { gallery.substr(0, gallery.size() / 2), nullptr },
        { gallery.substr(0, gallery.size() - 3), nullptr },
        { gallery + "{}", "text follows the end of the document" },
        { R"([{"sys": {}}])", "response: expected an object, found an array" },
        { R"({"sys": {"type": "Error", "id": "NotFound"}, "message": "The resource could not be found."})", "items: missing" },
        { R"({"items": {"sys": {"id": "x"}}})", "items: expected an array, found an object" },
        { R"({"items": [], "includes": []})", "includes: expected an object, found an array" },
        { R"({"items": [], "includes": {"Asset": {"sys": {}}}})", "includes.Asset: expected an array, found an object" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body.substr(0, 80));
        CaptureLog log;
        auto manifest = GalleryManifestParse::Parse(c.body);
        ASSERT_FALSE(manifest);
        if (c.reason) {
            // The reason may stand anywhere in the text, so what surrounds it can change without
            // breaking the test.
            EXPECT_NE(manifest.Failure().Text().find(c.reason), std::string::npos) << manifest.Failure().Text();
        } else {
            EXPECT_TRUE(manifest.Failure().IsMalformed()) << manifest.Failure().Text();
        }
        // A body refused for its overall shape gives its reason through the failure alone and logs
        // no warning, unlike one whose records are left out one by one.
        EXPECT_TRUE(log.Texts(LogLevel::Warning).empty());
    }
}

TEST(GalleryManifestParse, WithoutIncludesTheGalleryHasItemsButNoAssets)
{
    auto manifest = GalleryManifestParse::Parse(
        R"({"items": [{"sys": {"id": "i", "revision": 1}, "fields": {"title": "t", "fullImageFile": {"sys": {"id": "a"}}}}]})");
    ASSERT_TRUE(manifest) << manifest.Failure().Text();
    EXPECT_EQ(manifest->Items.size(), 1u);
    EXPECT_TRUE(manifest->Assets.empty());
    // The item stays (with a placeholder), and the log says which item lacks which asset.
    CaptureLog log;
    // The capture begins after the parse, so the warning can come from nowhere but this call. It
    // pairs the item's id and title with the asset id it refers to.
    manifest->WriteParseLog();
    EXPECT_EQ(log.Texts(LogLevel::Warning),
        std::vector<std::string> { "Gallery item i (t) is shown with a placeholder: its image asset a is not in the manifest" });

    // Here includes is present but has no Asset member, which is accepted just like a body without
    // includes.
    auto empty = GalleryManifestParse::Parse(R"({"sys": {"type": "Array"}, "total": 0, "items": [], "includes": {"Entry": []}})");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->Items.empty());
}

TEST(GalleryManifestParse, ARecordWithoutWhatTheGalleryNeedsIsLeftOutWithAWarning)
{
    // The sound item and asset that go into every body below, to show that one bad record does not
    // take its neighbours with it.
    const std::string good = R"({"sys": {"id": "good", "revision": 2}, "fields": {"title": "kept", "fullImageFile": {"sys": {"id": "a"}}}})";
    const std::string goodAsset = R"({"sys": {"id": "a", "revision": 1}, "fields": {"file": {"url": "//x/a.jpg"}}})";
    struct Case {
        std::string item;
        std::string asset;
        const char* warning;
    };
    // Each case spoils one record and leaves the other sound. Values of the wrong kind are not
    // converted: a revision of 1.5 or "3" is refused, and so is 3000000000, which is beyond the
    // 2147483647 a signed 32-bit integer can hold. A description may be missing, as in the sound
    // item, but one of the wrong type costs the whole item.
    const Case cases[] = {
        { R"({"sys": {"id": "i", "revision": 1}, "fields": {"fullImageFile": {"sys": {"id": "a"}}}})", goodAsset,
            "Gallery item 0 left out of the gallery: fields.title: missing" },
        { R"({"sys": {"id": "i", "revision": 1}, "fields": {"title": "t"}})", goodAsset,
            "Gallery item 0 left out of the gallery: fields.fullImageFile: missing" },
        { R"({"sys": {"id": "i", "revision": 1}, "fields": {"title": "t", "fullImageFile": {"sys": {}}}})", goodAsset,
            "Gallery item 0 left out of the gallery: fields.fullImageFile.sys.id: missing" },
        { R"({"sys": {"id": "i", "revision": 1.5}, "fields": {"title": "t", "fullImageFile": {"sys": {"id": "a"}}}})", goodAsset,
            "Gallery item 0 left out of the gallery: sys.revision: expected an integer, found 1.5" },
        { R"({"sys": {"id": "i", "revision": "3"}, "fields": {"title": "t", "fullImageFile": {"sys": {"id": "a"}}}})", goodAsset,
            "Gallery item 0 left out of the gallery: sys.revision: expected an integer, found a string" },
        { R"({"sys": {"id": "i", "revision": 3000000000}, "fields": {"title": "t", "fullImageFile": {"sys": {"id": "a"}}}})",
            goodAsset, "Gallery item 0 left out of the gallery: sys.revision: integer out of range: 3000000000" },
        { R"({"sys": {"id": "i", "revision": 1}, "fields": {"title": 7, "fullImageFile": {"sys": {"id": "a"}}}})", goodAsset,
            "Gallery item 0 left out of the gallery: fields.title: expected a string, found a number" },
        { R"({"sys": {"id": "i", "revision": 1}, "fields": {"title": "t", "description": {}, "fullImageFile": {"sys": {"id": "a"}}}})",
            goodAsset, "Gallery item 0 left out of the gallery: fields.description: expected a string, found an object" },
        { R"("just a string")", goodAsset, "Gallery item 0 left out of the gallery: expected an object, found a string" },
        { R"({"fields": {}})", goodAsset, "Gallery item 0 left out of the gallery: sys: missing" },
        { R"({"sys": "x", "fields": {}})", goodAsset, "Gallery item 0 left out of the gallery: sys: expected an object, found a string" },
        { good, R"({"sys": {"id": "b", "revision": 1}, "fields": {"file": {}}})",
            "Gallery asset 0 left out of the gallery: fields.file.url: missing" },
        { good, R"({"sys": {"id": "b", "revision": 1}, "fields": {"title": "processing"}})",
            "Gallery asset 0 left out of the gallery: fields.file: missing" },
        { good, R"({"sys": {"id": "b"}, "fields": {"file": {"url": "//x/b.jpg"}}})",
            "Gallery asset 0 left out of the gallery: sys.revision: missing" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.warning);
        // The case's record goes first and the sound one second, which is why the warnings say 0
        // and the checks below look at back(). In the item cases the sound asset appears twice
        // under the same id, and that brings no warning of its own.
        auto body = R"({"items": [)" + c.item + "," + good + R"(], "includes": {"Asset": [)" + c.asset + "," + goodAsset + "]}}";
        CaptureLog log;
        auto manifest = GalleryManifestParse::Parse(body);
        ASSERT_TRUE(manifest) << manifest.Failure().Text();
        // The whole list is compared, so a second warning for the same record would fail the test.
        EXPECT_EQ(log.Texts(LogLevel::Warning), std::vector<std::string> { c.warning });
        EXPECT_EQ(manifest->Items.back().Title, "kept");
        EXPECT_EQ(manifest->Assets.back().FileName, "//x/a.jpg");
    }
}

TEST(GalleryManifestParse, ItemsOfWhichNoneIsUsableFailNamingWhyAndNoItemsIsAnEmptiedGallery)
{
    const std::string asset = R"("includes": {"Asset": [{"sys": {"id": "a", "revision": 1}, "fields": {"file": {"url": "//x/a.jpg"}}}]})";
    struct Case {
        const char* name;
        std::string items;
        const char* reason;
    };
    // The reason counts the items and quotes the first one's problem with its full path, such as
    // items[0].fields.title. The per-record warnings in the test above number the record instead
    // and start the path inside it.
    const Case cases[] = {
        { "nested arrays", R"([[{"sys": {"id": "i", "revision": 1}}], [[]]])",
            "items: none of the 2 items is usable (the first: items[0]: expected an object, found an array)" },
        { "every item missing its image",
            R"([{"sys": {"id": "i", "revision": 1}, "fields": {"title": "t"}}, {"sys": {"id": "j", "revision": 1}, "fields": {"title": "u"}}])",
            "items: none of the 2 items is usable (the first: items[0].fields.fullImageFile: missing)" },
        { "fields as maps of locales (locale=*)",
            R"([{"sys": {"id": "i", "revision": 1}, "fields": {"title": {"en-US": "t"}, "fullImageFile": {"en-US": {"sys": {"id": "a"}}}}}])",
            "items: none of the 1 items is usable (the first: items[0].fields.title: expected a string, found an object)" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CaptureLog log;
        auto manifest = GalleryManifestParse::Parse(R"({"items": )" + c.items + ", " + asset + "}");
        ASSERT_FALSE(manifest);
        // Compared whole, unlike the reasons for misshapen bodies, since the count and the quoted
        // path are what is being tested.
        EXPECT_EQ(manifest.Failure().Text(), c.reason);
        EXPECT_FALSE(log.Texts(LogLevel::Warning).empty()) << "each record left out is named";
    }

    // An empty list is a valid answer and parses, while a list in which nothing is usable fails. A
    // caller can thus tell a gallery that was emptied from a response it cannot read.
    auto emptied = GalleryManifestParse::Parse(R"({"total": 0, "items": [], )" + asset + "}");
    ASSERT_TRUE(emptied) << emptied.Failure().Text();
    EXPECT_TRUE(emptied->Items.empty());
    // One usable item among two is enough: the empty array is dropped and the parse succeeds with
    // the other.
    auto oneUsable = GalleryManifestParse::Parse(
        R"({"items": [[], {"sys": {"id": "i", "revision": 1}, "fields": {"title": "t", "fullImageFile": {"sys": {"id": "a"}}}}], )" + asset + "}");
    ASSERT_TRUE(oneUsable) << oneUsable.Failure().Text();
    EXPECT_EQ(oneUsable->Items.size(), 1u);
}

TEST(GalleryManifestParse, AnAssetWithoutUpdatedAtIsKeptAndANullDescriptionIsEmpty)
{
    // A null description is treated like a missing one and the item stays, whereas an object in
    // its place would have it left out. The asset has no updatedAt in its sys, and unlike a
    // missing revision that does not cost it its place.
    auto manifest = GalleryManifestParse::Parse(
        R"({"items": [{"sys": {"id": "i", "revision": 1}, "fields": {"title": "t", "description": null, "fullImageFile": {"sys": {"id": "a"}}}}],)"
        R"( "includes": {"Asset": [{"sys": {"id": "a", "revision": 1}, "fields": {"file": {"url": "//x/a.jpg"}}}]}})");
    ASSERT_TRUE(manifest) << manifest.Failure().Text();
    EXPECT_EQ(manifest->Items[0].Description, "");
    EXPECT_EQ(manifest->Assets[0], (AssetData { "a", "", "//x/a.jpg", 1 }));
}

}
}
