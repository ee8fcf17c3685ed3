/*
 * Checks how one page of a manifest is read and how several pages become one document. ReadPage
 * gives the position of a page, and its NextSkip tells whether another request is needed; Merge
 * joins the bodies in order. The merged text is compared character by character, then fed back
 * through the gallery parser and ReadPage, because it has to pass for a single complete answer.
 */
#include "content/manifest_pages.h"

#include "content/gallery_manifest_parse.h"
#include "content_test_support.h"
#include "platform/core/log.h"

namespace orvane {
namespace {

TEST(ManifestPages, ReadsWhereAPageStandsAndWhichPageComesNext)
{
    struct Case {
        const char* body;
        ManifestPage page;
        std::optional<std::int64_t> next;
    };
    // The next skip is the page's skip plus the items it really holds, as long as that stays below
    // the total: 2 + 2 = 4 is under 5, but 4 + 1 = 5 ends the paging. An empty page ends it too,
    // even at 4 of 9, since the same skip would be asked for again. With only items given, skip
    // counts as 0, and total and limit as the item count.
    const Case cases[] = {
        { R"({"total": 5, "skip": 0, "limit": 2, "items": [1, 2]})", { 5, 0, 2, 2 }, 2 },
        { R"({"total": 5, "skip": 2, "limit": 2, "items": [1, 2]})", { 5, 2, 2, 2 }, 4 },
        { R"({"total": 5, "skip": 4, "limit": 2, "items": [1]})", { 5, 4, 2, 1 }, std::nullopt },
        { R"({"items": [1, 2, 3], "total": 3, "skip": 0, "limit": 100})", { 3, 0, 100, 3 }, std::nullopt },
        { R"({"total": 9, "skip": 4, "limit": 2, "items": []})", { 9, 4, 2, 0 }, std::nullopt },
        { R"({"items": [1, 2]})", { 2, 0, 2, 2 }, std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        auto page = ManifestPages::ReadPage(c.body);
        ASSERT_TRUE(page) << page.Failure().Text();
        EXPECT_EQ(page->Total, c.page.Total);
        EXPECT_EQ(page->Skip, c.page.Skip);
        EXPECT_EQ(page->Limit, c.page.Limit);
        EXPECT_EQ(page->ItemCount, c.page.ItemCount);
        EXPECT_EQ(page->NextSkip(), c.next);
    }
    // A field of the wrong kind is reported by its name, while text that breaks off is reported as
    // malformed, without being taken for a missing field.
    EXPECT_EQ(ManifestPages::ReadPage(R"({"total": "5", "items": []})").Failure().Text(),
        "total: expected an integer, found a string");
    EXPECT_EQ(ManifestPages::ReadPage(R"({"total": 5})").Failure().Text(), "items: missing");
    EXPECT_EQ(ManifestPages::ReadPage(R"({"skip": -2, "items": []})").Failure().Text(), "skip: expected a count, found -2");
    EXPECT_TRUE(ManifestPages::ReadPage(R"({"total": 5, "items": [)").Failure().IsMalformed());
}

// The id serves as the title too. The text has no blanks, and the tests below reuse it unchanged
// in the expected output.
std::string Item(const std::string& id, const std::string& asset)
{
    return R"({"sys":{"id":")" + id + R"(","revision":1},"fields":{"title":")" + id
        + R"(","fullImageFile":{"sys":{"id":")" + asset + R"("}}}})";
}

std::string Asset(const std::string& id)
{
    return R"({"sys":{"id":")" + id + R"(","revision":2},"fields":{"file":{"url":"//x/)" + id + R"(.jpg"}}})";
}

TEST(ManifestPages, MergesPagesIntoOneDocumentOfTheSameShape)
{
    // The asset "shared" and the entry "e1" each stand on two pages and must come out once. The
    // asset without an id has nothing to be compared by, so it must be kept. The last page has no
    // sys, and the merged one comes from the pages that do.
    std::vector<std::string> pages {
        R"({"sys": {"type": "Array"}, "total": 5, "skip": 0, "limit": 2, "items": [)" + Item("i0", "a0") + "," + Item("i1", "shared")
            + R"(], "includes": {"Asset": [)" + Asset("a0") + "," + Asset("shared") + "]}}",
        R"({"sys": {"type": "Array"}, "total": 5, "skip": 2, "limit": 2, "items": [)" + Item("i2", "shared") + ","
            + Item("i3", "a3") + R"(], "includes": {"Asset": [)" + Asset("shared") + "," + Asset("a3")
            + R"(], "Entry": [{"sys": {"id": "e1"}}]}})",
        R"({"total": 5, "skip": 4, "limit": 2, "items": [)" + Item("i4", "a4") + R"(], "includes": {"Asset": [)" + Asset("a4")
            + R"(, {"sys": {"type": "Asset"}}], "Entry": [{"sys": {"id": "e1"}}, {"sys": {"id": "e2"}}]}})",
    };
    auto merged = ManifestPages::Merge(pages);
    ASSERT_TRUE(merged) << merged.Failure().Text();
    // Elements are copied as they were written, so the blank in {"type": "Array"} survives while
    // the envelope around them has none. Skip becomes 0 and limit the merged item count, 5. Entry
    // comes before Asset although the pages list Asset first.
    EXPECT_EQ(*merged,
        R"({"sys":{"type": "Array"},"total":5,"skip":0,"limit":5,"items":[)" + Item("i0", "a0") + "," + Item("i1", "shared") + ","
            + Item("i2", "shared") + "," + Item("i3", "a3") + "," + Item("i4", "a4")
            + R"(],"includes":{"Entry":[{"sys": {"id": "e1"}},{"sys": {"id": "e2"}}],"Asset":[)" + Asset("a0") + ","
            + Asset("shared") + "," + Asset("a3") + "," + Asset("a4") + R"(,{"sys": {"type": "Asset"}}]}})");

    CaptureLog log;
    auto gallery = GalleryManifestParse::Parse(*merged);
    ASSERT_TRUE(gallery) << gallery.Failure().Text();
    EXPECT_EQ(gallery->Items.size(), 5u);
    EXPECT_EQ(gallery->Items[4].AssetID, "a4");
    EXPECT_EQ(gallery->Assets.size(), 4u) << "the asset without an id is left out by the gallery parse";
    // Read as a page, the result stands at 0 + 5 of 5, so nobody would ask for more.
    auto page = ManifestPages::ReadPage(*merged);
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->NextSkip());
}

TEST(ManifestPages, AnItemThatAPublishShiftedOntoTheNextPageComesOnce)
{
    // An entry published before i1 between the two requests pushes i1 from page 0 onto page 1.
    std::vector<std::string> pages {
        R"({"total": 4, "skip": 0, "limit": 2, "items": [)" + Item("i0", "a0") + "," + Item("i1", "a1") + "]}",
        R"({"total": 4, "skip": 2, "limit": 2, "items": [)" + Item("i1", "a1") + "," + Item("i2", "a2") + "]}",
    };
    auto merged = ManifestPages::Merge(pages);
    ASSERT_TRUE(merged) << merged.Failure().Text();
    // The total stays 4 as the pages gave it, while limit counts the three items left after the
    // repeated i1 is dropped. With no sys on either page the default one is written, and without
    // includes the key is left out.
    EXPECT_EQ(*merged, R"({"sys":{"type":"Array"},"total":4,"skip":0,"limit":3,"items":[)" + Item("i0", "a0") + "," + Item("i1", "a1") + ","
            + Item("i2", "a2") + "]}");
}

TEST(ManifestPages, AMergeFailsNamingThePageThatIsNotUsable)
{
    // Page numbers in the message count from 0, so the second body is page[1].
    auto merged = ManifestPages::Merge({ R"({"total": 2, "items": [1]})", R"({"total": 2, "items": {}})" });
    ASSERT_FALSE(merged);
    EXPECT_EQ(merged.Failure().Text(), "page[1].items: expected an array, found an object");
    EXPECT_TRUE(ManifestPages::Merge({ R"({"total": 2, "items": [1]})", R"({"items": [2)" }).Failure().IsMalformed());
    // A single page is rewritten like several: the absent total, skip and limit are filled in from
    // its two items. Items that are plain numbers have no id and are both kept.
    auto single = ManifestPages::Merge({ R"({"items": [1, 2]})" });
    ASSERT_TRUE(single);
    EXPECT_EQ(*single, R"({"sys":{"type":"Array"},"total":2,"skip":0,"limit":2,"items":[1,2]})");
}

}
}
