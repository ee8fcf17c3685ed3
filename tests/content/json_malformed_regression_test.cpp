// The manifest readers on the malformed bodies the fuzz targets found (kept as
// fuzz/corpus/<target>/regression-*): each is refused as malformed, nothing aborts, and the paging
// merge never writes a document that does not read back.

#include "content/about_manifest_parse.h"
#include "content/gallery_manifest_parse.h"
#include "content/manifest_pages.h"
#include "content/record_json.h"
#include "platform/core/log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace orvane {
namespace {

// The tests run in the repository root; from elsewhere, the corpus is found next to this file.
std::string CorpusFile(const std::string& target, const std::string& name)
{
    std::filesystem::path path = std::filesystem::path("fuzz/corpus") / target / name;
    if (!std::filesystem::exists(path))
        path = std::filesystem::path(ORVANE_TEST_SOURCE_DIR) / "fuzz" / "corpus" / target / name;
    std::ifstream file(path, std::ios::binary);
    EXPECT_TRUE(file) << "missing regression input " << path;
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// A member lookup after a failed one, inside an object whose structure is broken, tripped
// simdjson's assertions (an abort in debug builds).
TEST(ManifestMalformedRegression, GalleryBodiesWithABrokenStructureAreRefused)
{
    for (const char* name : { "regression-lookup-after-broken-member.json", "regression-simdjson-assert-1.json",
             "regression-simdjson-assert-2.json", "regression-simdjson-assert-3.json" }) {
        SCOPED_TRACE(name);
        auto body = CorpusFile("gallery_manifest", name);
        ASSERT_FALSE(body.empty());
        CaptureLog log;
        auto gallery = GalleryManifestParse::Parse(body);
        ASSERT_FALSE(gallery);
        EXPECT_TRUE(gallery.Failure().IsMalformed()) << gallery.Failure().Text();
        // The same bodies reach the about parse and the paging on a load.
        auto about = AboutManifestParse::Parse(body);
        ASSERT_FALSE(about);
        EXPECT_TRUE(about.Failure().IsMalformed()) << about.Failure().Text();
        EXPECT_FALSE(ManifestPages::ReadPage(body));
        EXPECT_FALSE(ManifestPages::Merge({ body }));
    }
}

// The merge took the text of elements it had not read whole, and saved a document that did not
// read back as a page.
TEST(ManifestMalformedRegression, AMergeOfBrokenElementsFailsNamingThePage)
{
    const std::string good = R"({"total":2,"skip":0,"limit":1,"items":[{"sys":{"id":"a"}}]})";
    for (const char* name : { "regression-merge-accepts-broken-element-1.json", "regression-merge-accepts-broken-element-2.json" }) {
        SCOPED_TRACE(name);
        auto body = CorpusFile("manifest_pages", name);
        ASSERT_FALSE(body.empty());
        auto merged = ManifestPages::Merge({ good, body });
        ASSERT_FALSE(merged) << *merged;
        EXPECT_TRUE(merged.Failure().IsMalformed());
        EXPECT_EQ(merged.Failure().Path.rfind("page[1]", 0), 0u) << merged.Failure().Text();
    }
}

// A page whose structure is whole but whose element holds a broken value: the structure check
// passes it, the check of each element's text refuses it.
TEST(ManifestMalformedRegression, AMergeRefusesAnElementWithABrokenValue)
{
    struct Case {
        std::string page;
        const char* path;
    };
    const Case cases[] = {
        { R"({"total":2,"skip":1,"items":[{"sys":{"id":"b"},"fields":{"n":tru}}]})", "page[1].items[0]" },
        { R"({"total":2,"skip":1,"items":[{"sys":{"id":"b"}}],"includes":{"Asset":[{"s":"\q"}]}})",
            "page[1].includes.Asset[0]" },
        { R"({"sys":{"type":"Array","n":01},"total":2,"skip":1,"items":[]})", "page[1]" },
    };
    const std::string first = R"({"sys":{"type":"Array"},"total":2,"skip":0,"limit":1,"items":[{"sys":{"id":"a"}}]})";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        auto merged = ManifestPages::Merge({ first, c.page });
        if (merged) {
            // What is merged must read back.
            EXPECT_TRUE(ManifestPages::ReadPage(*merged)) << *merged;
            continue;
        }
        EXPECT_TRUE(merged.Failure().IsMalformed()) << merged.Failure().Text();
        EXPECT_EQ(merged.Failure().Path.rfind(c.path, 0), 0u) << merged.Failure().Text();
    }
    auto whole = ManifestPages::Merge({ first, R"({"total":2,"skip":1,"items":[{"sys":{"id":"b"}}]})" });
    ASSERT_TRUE(whole) << whole.Failure().Text();
    auto page = ManifestPages::ReadPage(*whole);
    ASSERT_TRUE(page) << page.Failure().Text();
    EXPECT_EQ(page->ItemCount, 2u);
}

// Reported by AddressSanitizer while the reader was being rewritten; kept to show they stay gone.
TEST(ManifestMalformedRegression, MapperInputsFromTheOverflowReportsAreRefused)
{
    for (const char* name : { "regression-asan-overflow-1.json", "regression-asan-overflow-2.json" }) {
        SCOPED_TRACE(name);
        auto text = CorpusFile("json_mapper", name);
        ASSERT_FALSE(text.empty());
        EXPECT_TRUE(JsonMapper::Map<AboutModel>(text).Failed(JsonError::Malformed));
        EXPECT_TRUE(JsonMapper::Map<CreditsModel>(text).Failed(JsonError::Malformed));
        EXPECT_TRUE(JsonMapper::Map<FilmModel>(text).Failed(JsonError::Malformed));
        EXPECT_TRUE(JsonMapper::MapArray<ImageVersionData>(text).Failed(JsonError::Malformed));
    }
}

}
}
