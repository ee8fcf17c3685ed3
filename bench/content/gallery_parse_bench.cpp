// Reading a gallery manifest of 1000 items and 1000 assets into the records, three ways side by
// side: the gallery parse, the same extraction with nlohmann-json, and a bare simdjson on-demand
// walk over the same members (once only touching them, once filling the same records).

#include "content/gallery_manifest_parse.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <simdjson.h>

#include <string>

namespace orvane {
namespace {

// Times several readers over one in-memory JSON text, so their figures can be compared directly.
// Link and Sys build the nested objects, GalleryManifestBody joins them into the text, and Body
// keeps it after the first call. Each benchmark fetches it before its timed loop, so building it
// costs the measurement nothing, and reports its size as bytes processed, which gives a throughput
// beside the time. The two on-demand walks take their strings through Raw, which leaves JSON
// escapes undecoded.
constexpr int ITEMS = 1000;
constexpr int ASSETS = 1000;

// Both arguments are pasted in unescaped, so they must not contain quotes or backslashes.
std::string Link(const std::string& type, const std::string& id)
{
    return R"({"sys":{"type":"Link","linkType":")" + type + R"(","id":")" + id + R"("}})";
}

// An empty contentType leaves that member out, as the asset entries do.
std::string Sys(const std::string& type, const std::string& id, int revision, const std::string& contentType)
{
    // The day is one digit after a literal 0, so the remainder keeps it within 1 to 9: revision 17
    // gives 17 % 9 + 1 = 9, hence 2023-06-09.
    std::string sys = R"({"space":)" + Link("Space", "k3vnb0ltq2xd") + R"(,"id":")" + id + R"(","type":")" + type
        + R"(","createdAt":"2023-05-01T10:20:30.123Z","updatedAt":"2023-06-0)" + std::to_string(revision % 9 + 1)
        + R"(T08:09:10.456Z","environment":)" + Link("Environment", "dev") + R"(,"revision":)" + std::to_string(revision);
    if (!contentType.empty())
        sys += R"(,"contentType":)" + Link("ContentType", contentType);
    return sys + R"(,"locale":"en-US"})";
}

// A manifest shaped like the service's: every member an entry or asset carries, most unread.
std::string GalleryManifestBody()
{
    std::string body = R"({"sys":{"type":"Array"},"total":)" + std::to_string(ITEMS) + R"(,"skip":0,"limit":1000,"items":[)";
    for (int i = 0; i < ITEMS; ++i) {
        // Counting from 100000 gives every id the same length, so all items cost the same to scan:
        // item 42 becomes 7dGnq2xPzLk100042Item.
        auto id = "7dGnq2xPzLk" + std::to_string(100000 + i) + "Item";
        body += (i ? "," : "");
        // The raw string keeps its backslashes, so each title reaches the parsers with escaped
        // quotes in it.
        body += R"({"metadata":{"tags":[]},"sys":)" + Sys("Entry", id, i % 17 + 1, "galleryItem") + R"(,"fields":{"title":"Ring view )"
            + std::to_string(i) + R"( \"north\"")";
        // Items 0, 5, 10 and so on have no description, which makes 200 of the 1000 exercise the
        // missing-member path.
        if (i % 5 != 0)
            body += R"(,"description":"Taken from the probe at dawn.\nThe rings throw a long shadow \u2014 frame )"
                + std::to_string(i) + R"( of the sequence, with a second sentence to make it a paragraph of a realistic length.")";
        // 7 and 1000 share no factor, so every asset is linked exactly once but out of order: item
        // 143 gives 1001 % 1000 = 1, asset 200001. The number must match the asset ids built
        // below.
        body += R"(,"fullImageFile":)" + Link("Asset", "3kQzv8Yt" + std::to_string(200000 + (i * 7) % ASSETS) + "Asset") + "}}";
    }
    body += R"(],"includes":{"Asset":[)";
    for (int a = 0; a < ASSETS; ++a) {
        auto id = "3kQzv8Yt" + std::to_string(200000 + a) + "Asset";
        body += (a ? "," : "");
        body += R"({"metadata":{"tags":[]},"sys":)" + Sys("Asset", id, a % 5 + 1, "") + R"(,"fields":{"title":"Image )"
            + std::to_string(a) + R"(","description":"","file":{"url":"//images.ctfassets.net/k3vnb0ltq2xd/)" + id
            + R"(/0f9e8d7c6b5a/ring_)" + std::to_string(a) + R"(.jpg","details":{"size":)" + std::to_string(400000 + a * 13)
            + R"(,"image":{"width":1600,"height":900}},"fileName":"ring_)" + std::to_string(a)
            + R"(.jpg","contentType":"image/jpeg"}}})";
    }
    return body + "]}}";
}

const std::string& Body()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for every benchmark.
    static const std::string body = GalleryManifestBody();
    return body;
}

void BM_GalleryManifestParse(benchmark::State& state)
{
    const auto& body = Body();
    for (auto _ : state) {
        auto manifest = GalleryManifestParse::Parse(body);
        // The null test comes first because the size checks dereference the result. Comparing the
        // counts keeps a partial parse from passing as a fast one.
        if (!manifest || manifest->Items.size() != ITEMS || manifest->Assets.size() != ASSETS)
            state.SkipWithError("parse failed");
        // Makes the result count as used, so the compiler cannot drop the work that produced it.
        benchmark::DoNotOptimize(manifest);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.size()));
}

void BM_NlohmannJson(benchmark::State& state)
{
    const auto& body = Body();
    for (auto _ : state) {
        // The whole document tree is built here, before any member is read, and its cost is part
        // of the timing.
        auto json = nlohmann::json::parse(body);
        std::vector<GalleryItemData> items;
        for (const auto& item : json.at("items")) {
            GalleryItemData record;
            const auto& sys = item.at("sys");
            record.Id = sys.at("id").get<std::string>();
            record.Revision = sys.at("revision").get<int>();
            const auto& fields = item.at("fields");
            record.Title = fields.at("title").get<std::string>();
            // Uses find because at would throw for the items written without a description.
            if (auto description = fields.find("description"); description != fields.end())
                record.Description = description->get<std::string>();
            record.AssetID = fields.at("fullImageFile").at("sys").at("id").get<std::string>();
            items.push_back(std::move(record));
        }
        std::vector<AssetData> assets;
        for (const auto& asset : json.at("includes").at("Asset")) {
            AssetData record;
            const auto& sys = asset.at("sys");
            record.Id = sys.at("id").get<std::string>();
            record.UpdatedAt = sys.at("updatedAt").get<std::string>();
            record.Revision = sys.at("revision").get<int>();
            // FileName is filled from the url member, not from the fileName member beside it.
            record.FileName = asset.at("fields").at("file").at("url").get<std::string>();
            assets.push_back(std::move(record));
        }
        benchmark::DoNotOptimize(items);
        benchmark::DoNotOptimize(assets);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.size()));
}

// Expects a string value. The raw token may carry whitespace after the closing quote, so the tail
// is cut back to that quote before both quotes are removed. Escapes stay as written: \"north\"
// counts 9 characters, not 7. The view points into the parsed text and must not outlive it.
std::string_view Raw(simdjson::ondemand::value value)
{
    auto token = value.raw_json_token();
    while (!token.empty() && token.back() != '"')
        token.remove_suffix(1);
    return token.substr(1, token.size() - 2);
}

// The bare walk: the members the gallery reads, found and read, nothing kept.
void BM_BareOnDemandTouch(benchmark::State& state)
{
    // simdjson reads past the end of its input, so it needs this padded copy, made once outside
    // the timed loop.
    simdjson::padded_string body(Body());
    // Kept across iterations so that its buffers are reused rather than allocated again each time.
    simdjson::ondemand::parser parser;
    for (auto _ : state) {
        std::size_t touched = 0;
        // Values are parsed as the walk reaches them, moving forward through the text, so the
        // items are finished before includes is looked up.
        auto document = parser.iterate(body);
        for (auto item : document["items"]) {
            auto sys = item["sys"];
            // Adding lengths and revisions into one sum forces each value to be located and read
            // without storing it.
            touched += Raw(sys["id"].value()).size() + static_cast<std::size_t>(sys["revision"].get_int64().value());
            auto fields = item["fields"];
            touched += Raw(fields["title"].value()).size();
            // A missing description is reported as an error code, tested before value() could
            // throw. The search has then covered the rest of fields, but fullImageFile is still
            // found because the [] lookup does not depend on member order.
            if (auto description = fields["description"]; !description.error())
                touched += Raw(description.value()).size();
            touched += Raw(fields["fullImageFile"]["sys"]["id"].value()).size();
        }
        for (auto asset : document["includes"]["Asset"]) {
            auto sys = asset["sys"];
            touched += Raw(sys["id"].value()).size() + Raw(sys["updatedAt"].value()).size()
                + static_cast<std::size_t>(sys["revision"].get_int64().value());
            touched += Raw(asset["fields"]["file"]["url"].value()).size();
        }
        benchmark::DoNotOptimize(touched);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.size()));
}

// The same walk filling the same records as the gallery parse.
void BM_BareOnDemandRecords(benchmark::State& state)
{
    simdjson::padded_string body(Body());
    simdjson::ondemand::parser parser;
    for (auto _ : state) {
        // Created inside the loop without reserving, so growing and freeing the vectors is timed,
        // as in the nlohmann version.
        std::vector<GalleryItemData> items;
        std::vector<AssetData> assets;
        auto document = parser.iterate(body);
        for (auto item : document["items"]) {
            GalleryItemData record;
            auto sys = item["sys"];
            record.Id = Raw(sys["id"].value());
            // The parser yields 64 bits; the generated revisions run from 1 to 17 for items and 1
            // to 5 for assets, so narrowing loses nothing.
            record.Revision = static_cast<int>(sys["revision"].get_int64().value());
            auto fields = item["fields"];
            // Titles and descriptions keep their backslash sequences here, whereas nlohmann-json
            // stores decoded text, so this walk does less work per string.
            record.Title = Raw(fields["title"].value());
            if (auto description = fields["description"]; !description.error())
                record.Description = Raw(description.value());
            record.AssetID = Raw(fields["fullImageFile"]["sys"]["id"].value());
            items.push_back(std::move(record));
        }
        for (auto asset : document["includes"]["Asset"]) {
            AssetData record;
            auto sys = asset["sys"];
            record.Id = Raw(sys["id"].value());
            record.UpdatedAt = Raw(sys["updatedAt"].value());
            record.Revision = static_cast<int>(sys["revision"].get_int64().value());
            record.FileName = Raw(asset["fields"]["file"]["url"].value());
            assets.push_back(std::move(record));
        }
        benchmark::DoNotOptimize(items);
        benchmark::DoNotOptimize(assets);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.size()));
}

BENCHMARK(BM_GalleryManifestParse)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NlohmannJson)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareOnDemandTouch)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareOnDemandRecords)->Unit(benchmark::kMicrosecond);

}
}

// Expands to main, so it has to stand outside the namespaces.
BENCHMARK_MAIN();
