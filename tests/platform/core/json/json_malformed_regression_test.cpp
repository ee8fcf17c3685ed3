// Malformed JSON must end every walk in a clean Malformed failure. simdjson's on-demand iterator
// asserts (or, without assertions, reads on from a position it has lost) when it is used again after
// it failed, or when it skips over a broken structure; the kept fuzz inputs under fuzz/corpus/ are
// the texts that reached it.

#include "platform/core/json/json.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace orvane {
namespace {

// The repository's fuzz corpus: the tests run in the repository root; from elsewhere, found
// next to this file.
std::filesystem::path CorpusFolder()
{
    std::filesystem::path here = "fuzz/corpus";
    if (std::filesystem::is_directory(here))
        return here;
    return std::filesystem::path(ORVANE_TEST_SOURCE_DIR) / "fuzz" / "corpus";
}

std::vector<std::filesystem::path> RegressionInputs()
{
    std::vector<std::filesystem::path> inputs;
    for (const auto& target : std::filesystem::directory_iterator(CorpusFolder())) {
        if (!target.is_directory())
            continue;
        for (const auto& file : std::filesystem::directory_iterator(target.path())) {
            auto name = file.path().filename().string();
            if (name.rfind("regression-", 0) == 0 && file.path().extension() == ".json")
                inputs.push_back(file.path());
        }
    }
    return inputs;
}

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The calls the manifest readers make, in the order that tripped simdjson: lookups of several
// members of one object, again after one of them failed, and a read of each element's text.
void WalkLikeAManifestReader(JsonValue value, int depth)
{
    auto kind = value.Kind();
    if (!kind || depth > 32)
        return;
    if (*kind == JsonKind::Object) {
        for (auto name : { "sys", "id", "fields", "revision", "sys", "items", "title" }) {
            auto member = value.Member(name);
            if (member)
                WalkLikeAManifestReader(*member, depth + 1);
        }
        (void)value.RawStringAt({ "fields", "file", "url" });
        (void)value.OptionalRawStringAt({ "sys", "updatedAt" });
        (void)value.IntegerAt({ "sys", "revision" });
    } else if (*kind == JsonKind::Array) {
        (void)value.Count();
        (void)value.ForEachElement([depth](JsonValue& element, std::size_t index) {
            if (index % 2 == 0)
                (void)element.Text();
            else
                WalkLikeAManifestReader(element, depth + 1);
        });
    } else {
        (void)value.String();
        (void)value.NumberText();
        (void)value.Boolean();
    }
}

// Every call after the first malformed failure, whatever it is, fails as Malformed too.
void ExpectCleanEnd(std::string_view text)
{
    for (bool inPlace : { false, true }) {
        std::string copy(text);
        copy.reserve(copy.size() + 128);
        auto document = inPlace ? JsonDocument::ParseInPlace(copy) : JsonDocument::Parse(text);
        if (!document) {
            EXPECT_FALSE(document.Failure().Text().empty());
            continue;
        }
        if (auto root = document->Root())
            WalkLikeAManifestReader(*root, 0);
        auto finished = document->Finish();
        document->Rewind();
        if (auto root = document->Root())
            WalkLikeAManifestReader(*root, 0);
        (void)document->Finish();
        (void)finished;
    }
}

TEST(JsonMalformedRegression, EveryKeptFuzzInputFailsCleanly)
{
    auto inputs = RegressionInputs();
    ASSERT_FALSE(inputs.empty()) << "no regression inputs under " << CorpusFolder();
    for (const auto& input : inputs) {
        SCOPED_TRACE(input.string());
        auto text = ReadFile(input);
        ASSERT_FALSE(text.empty());
        ExpectCleanEnd(text);
    }
}

// The reduced shape of the findings: a member whose value is followed by a colon makes simdjson's
// skip treat the value as a key, so a later lookup ran past the end of its object.
TEST(JsonMalformedRegression, ABrokenStructureFailsWhenTheDocumentIsOpened)
{
    const char* broken[] = {
        R"({"items":[{"sys":{"":"":{""""""}},"id":"","revision":4,"fields":{}}]})",
        R"({"sys":{"a":"b":"c"},"fields":{"title":"t"}})",
        R"({"a":1 "b":2})",
        R"({"a":[1,2}, "b":3})",
        R"({"a":{"b":1]})",
        R"({"a":1,,"b":2})",
        R"({"a":1,})",
        R"({"a":"x","b":2,})",
        R"([1,])",
        R"({"a"})",
        R"({:1})",
        R"({1:2})",
        R"([1:2])",
        R"(["a":1])",
        R"({"a":1}{"b":2})",
        R"({"a":#1})",
    };
    for (const char* text : broken) {
        SCOPED_TRACE(text);
        auto document = JsonDocument::Parse(text);
        ASSERT_FALSE(document);
        EXPECT_TRUE(document.Failure().IsMalformed()) << document.Failure().Text();
        ExpectCleanEnd(text);
    }
}

// A broken scalar leaves the structure whole, so it is found only when read; from then on the
// document answers Malformed without asking simdjson again, while a missing member or a value of
// another kind leaves it readable.
TEST(JsonMalformedRegression, AfterAMalformedValueEveryStepFailsAndOtherFailuresDoNot)
{
    auto document = JsonDocument::Parse(R"({"a": tru, "b": 1, "c": "s", "d": [1, 2]})");
    ASSERT_TRUE(document) << document.Failure().Text();
    auto root = *document->Root();

    EXPECT_TRUE(root.Member("missing").Failed(JsonError::MissingMember));
    EXPECT_TRUE(root.Member("c")->Integer().Failed(JsonError::WrongType));
    EXPECT_EQ(*root.Member("b")->Integer(), 1);

    auto a = root.Member("a");
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->Boolean().Failed(JsonError::Malformed));

    EXPECT_TRUE(root.Member("b").Failed(JsonError::Malformed));
    EXPECT_TRUE(root.Member("missing").Failed(JsonError::Malformed));
    EXPECT_TRUE(root.OptionalMember("missing").Failed(JsonError::Malformed));
    EXPECT_TRUE(root.RawStringAt({ "c" }).Failed(JsonError::Malformed));
    EXPECT_TRUE(root.Kind().Failed(JsonError::Malformed));
    EXPECT_TRUE(root.ForEachMember([](std::string_view, JsonValue&) {}).Failed(JsonError::Malformed));
    EXPECT_FALSE(root.IsNull());
    EXPECT_TRUE(document->Finish().Failed(JsonError::Malformed));
    document->Rewind();
    EXPECT_TRUE(document->Root().Failed(JsonError::Malformed));
}

// Text hands a value out whole (the paging merge stores it), so a broken value inside it fails.
TEST(JsonMalformedRegression, TextOfAValueWithABrokenScalarFails)
{
    const char* cases[] = {
        R"({"items":[{"sys":{"id":"a"},"n":tru}]})",
        R"({"items":[{"n":1.e5}]})",
        R"({"items":[{"s":"bad \q escape"}]})",
        R"({"items":[nul]})",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        auto document = JsonDocument::Parse(text);
        ASSERT_TRUE(document) << document.Failure().Text();
        auto items = document->Root()->Member("items");
        ASSERT_TRUE(items);
        auto walked = items->ForEachElement([](JsonValue& element, std::size_t) -> JsonStatus {
            auto text = element.Text();
            if (!text)
                return std::move(text).Failure();
            return {};
        });
        EXPECT_TRUE(walked.Failed(JsonError::Malformed));
        EXPECT_TRUE(document->Finish().Failed(JsonError::Malformed));
    }
}

// Any one structural character put in place of any byte of a manifest-shaped text: the walk
// ends cleanly (an abort fails the whole test binary).
TEST(JsonMalformedRegression, AnyStructuralCharacterAnywhereEndsCleanly)
{
    const std::string good = R"({"sys":{"type":"Array"},"items":[{"sys":{"id":"a","revision":1},)"
                             R"("fields":{"title":"T","fullImageFile":{"sys":{"id":"x"}}}},[1,null,true]],)"
                             R"("includes":{"Asset":[{"sys":{"id":"x"},"fields":{"file":{"url":"u"}}}]}})";
    ASSERT_TRUE(JsonDocument::Parse(good));
    for (std::size_t at = 0; at < good.size(); ++at) {
        for (char c : std::string_view("{}[]:,\"x")) {
            auto text = good;
            text[at] = c;
            SCOPED_TRACE(text);
            ExpectCleanEnd(text);
        }
        ExpectCleanEnd(std::string_view(good).substr(0, at));
    }
}

}
}
