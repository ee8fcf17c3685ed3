/*
 * Checks a JSON reader built on simdjson that hands out values while it walks the text, and
 * reports faults as results that carry an error, a path and a detail. A document is parsed first,
 * then read from its root by member, element or path; Rewind allows a second reading, and Finish
 * checks what the walk left over. Because reading is lazy, a fault may surface at parsing, at a
 * value or at Finish, and the tests cover each kind of outcome. The last tests look at who owns
 * the text that the values point into.
 */
#include "platform/core/json/json.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

JsonDocument ParseOk(std::string_view text)
{
    auto document = JsonDocument::Parse(text);
    // EXPECT is used because gtest's ASSERT macros return without a value, which does not compile
    // in a function that returns a document.
    EXPECT_TRUE(document.Ok()) << (document ? "" : document.Failure().Text());
    return std::move(document).Value();
}

TEST(JsonDocument, StringsAreRawBetweenTheQuotesOrDecodedOnRequest)
{
    auto document = ParseOk(R"({"a": "line\nnext \"q\" \u00e9 \\ end", "b": "plain"})");
    auto root = document.Root();
    ASSERT_TRUE(root);
    auto a = root->Member("a");
    ASSERT_TRUE(a);
    // The raw form keeps each escape as its separate characters: a backslash and an "n", not a
    // line break.
    EXPECT_EQ(*a->RawString(), R"(line\nnext \"q\" \u00e9 \\ end)");
    EXPECT_EQ(*root->Member("b")->String(), "plain");

    auto again = ParseOk(R"({"a": "line\nnext \"q\" \u00e9 \\ end"})");
    EXPECT_EQ(*again.Root()->Member("a")->String(), "line\nnext \"q\" \xc3\xa9 \\ end");
}

TEST(JsonDocument, TextOfAValueIsItsJsonAsWritten)
{
    auto document = ParseOk("{ \"a\" : { \"b\" : [1, 2 ,\"x\\ty\"] } ,\n \"c\": \"s\" , \"d\": -1.5e3 , \"e\": [ ] }");
    auto root = *document.Root();
    // Blanks inside the object stay as they were, while those around the value are left out, such
    // as the one after -1.5e3.
    EXPECT_EQ(*root.Member("a")->Text(), "{ \"b\" : [1, 2 ,\"x\\ty\"] }");
    EXPECT_EQ(*root.Member("c")->Text(), "\"s\"");
    EXPECT_EQ(*root.Member("d")->Text(), "-1.5e3");
    EXPECT_EQ(*root.Member("e")->Text(), "[ ]");
    EXPECT_TRUE(document.Finish());
}

TEST(JsonDocument, MembersInAnyOrderAndFailuresNameThePath)
{
    auto document = ParseOk(R"({"sys": {"id": "x", "revision": 4}, "fields": {"title": {"nested": 1}}})");
    auto root = *document.Root();
    auto fields = root.Member("fields");
    ASSERT_TRUE(fields);
    auto title = fields->Member("title");
    ASSERT_TRUE(title);
    // Asking for the wrong type is a failure of this one request: the lookups below go on in the
    // same document, and Finish still succeeds.
    auto asString = title->RawString();
    ASSERT_FALSE(asString);
    EXPECT_EQ(asString.Failure().Error, JsonError::WrongType);
    EXPECT_EQ(asString.Failure().Detail, "expected a string, found an object");

    // Back to an earlier member of the root: lookups wrap around the object.
    auto sys = root.Member("sys");
    ASSERT_TRUE(sys);
    EXPECT_EQ(*sys->Member("revision")->Integer(), 4);
    EXPECT_EQ(*sys->Member("id")->RawString(), "x");

    auto missing = sys->Member("updatedAt");
    EXPECT_TRUE(missing.Failed(JsonError::MissingMember));
    // The path starts at the value that was asked, so it reads "updatedAt" and not
    // "sys.updatedAt".
    EXPECT_EQ(missing.Failure().Text(), "updatedAt: missing");
    auto optional = root.OptionalMember("description");
    // An absent optional member is a success that holds nothing, so the result and its content are
    // checked separately.
    ASSERT_TRUE(optional);
    EXPECT_FALSE(optional->has_value());
    EXPECT_TRUE(root.Member("Sys").Failed(JsonError::MissingMember)) << "names compare exactly";
    EXPECT_TRUE(document.Finish());
}

TEST(JsonDocument, IntegersAndNumberText)
{
    // An empty `integer` means that reading an integer must fail with `error`; a null `text` means
    // that the value is no number at all.
    struct Case {
        const char* json;
        std::optional<std::int64_t> integer;
        JsonError error;
        const char* text;
    };
    // What counts is how a number is written: 1.5e2 equals 150 and is still not an integer. The
    // twenty nines exceed the 64-bit limit of 9223372036854775807, yet NumberText keeps each
    // digit, while 2.50 loses its last zero.
    const Case cases[] = {
        { "3", 3, {}, "3" },
        { "-12", -12, {}, "-12" },
        { "1.5", std::nullopt, JsonError::NotAnInteger, "1.5" },
        { "1.5e2", std::nullopt, JsonError::NotAnInteger, "150" },
        { "2.50", std::nullopt, JsonError::NotAnInteger, "2.5" },
        { "99999999999999999999", std::nullopt, JsonError::NotAnInteger, "99999999999999999999" },
        { "\"3\"", std::nullopt, JsonError::WrongType, nullptr },
        { "true", std::nullopt, JsonError::WrongType, nullptr },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        auto document = ParseOk(std::string("{\"n\": ") + c.json + "}");
        auto integer = document.Root()->Member("n")->Integer();
        if (c.integer) {
            ASSERT_TRUE(integer) << integer.Failure().Text();
            EXPECT_EQ(*integer, *c.integer);
        } else {
            EXPECT_TRUE(integer.Failed(c.error));
        }
        // The value was already consumed as an integer, so the walk has to start over before it is
        // read as text.
        document.Rewind();
        auto text = document.Root()->Member("n")->NumberText();
        if (c.text) {
            EXPECT_EQ(*text, c.text);
        } else {
            EXPECT_TRUE(text.Failed(JsonError::WrongType));
        }
    }
}

TEST(JsonDocument, ElementsAndMembersInDocumentOrder)
{
    auto document = ParseOk(R"({"list": [{"id": "a"}, {"id": "b"}, {"id": "c"}], "z": 1, "a\u0041": 2})");
    auto root = *document.Root();
    auto list = *root.Member("list");
    EXPECT_EQ(*list.Count(), 3u) << "counting reads ahead without spending the array";
    std::vector<std::string> seen;
    auto walked = list.ForEachElement([&](JsonValue& element, std::size_t index) {
        seen.push_back(std::to_string(index) + std::string(*element.Member("id")->RawString()));
    });
    ASSERT_TRUE(walked);
    EXPECT_EQ(seen, (std::vector<std::string> { "0a", "1b", "2c" }));

    document.Rewind();
    std::vector<std::string> names;
    ASSERT_TRUE(document.Root()->ForEachMember([&](std::string_view name, JsonValue&) { names.emplace_back(name); }));
    EXPECT_EQ(names, (std::vector<std::string> { "list", "z", "aA" }));
    EXPECT_TRUE(document.Finish());
}

TEST(JsonDocument, AFailingVisitorStopsTheWalk)
{
    auto document = ParseOk("[1, 2, 3, 4]");
    int visited = 0;
    // The visitor fails at index 1, so 1 and 2 are visited and 3 and 4 are not. Its failure comes
    // back from the walk unchanged, path and detail included.
    auto walked = document.Root()->ForEachElement([&](JsonValue&, std::size_t index) -> JsonStatus {
        ++visited;
        if (index == 1)
            return JsonFailure { JsonError::WrongType, "here", "stop" };
        return {};
    });
    EXPECT_EQ(visited, 2);
    ASSERT_FALSE(walked);
    EXPECT_EQ(walked.Failure().Text(), "here: stop");
}

// Reads every member and element of a value, as far as the text allows.
JsonStatus ReadAll(JsonValue& value)
{
    auto kind = value.Kind();
    if (!kind)
        return std::move(kind).Failure();
    switch (*kind) {
    case JsonKind::Object:
        // Recursion goes through the visitor, so a failure deep inside stops each enclosing walk
        // in turn and comes out at the top.
        return value.ForEachMember([](std::string_view, JsonValue& member) { return ReadAll(member); });
    case JsonKind::Array:
        return value.ForEachElement([](JsonValue& element, std::size_t) { return ReadAll(element); });
    case JsonKind::String: {
        auto text = value.String();
        return text ? JsonStatus {} : JsonStatus(std::move(text).Failure());
    }
    case JsonKind::Number: {
        auto text = value.NumberText();
        return text ? JsonStatus {} : JsonStatus(std::move(text).Failure());
    }
    case JsonKind::Boolean: {
        auto answer = value.Boolean();
        return answer ? JsonStatus {} : JsonStatus(std::move(answer).Failure());
    }
    case JsonKind::Null:
        // A value can be of kind Null and still fail this check, so the kind alone is not taken as
        // proof.
        return value.IsNull() ? JsonStatus {} : JsonStatus(JsonFailure { JsonError::Malformed, {}, "bad null" });
    }
    return {};
}

// Whether the text reads as JSON; `partial` reads only the first member before finishing.
JsonStatus Read(std::string_view text, bool partial)
{
    auto document = JsonDocument::Parse(text);
    if (!document)
        return std::move(document).Failure();
    auto root = document->Root();
    if (!root)
        return std::move(root).Failure();
    if (partial) {
        auto first = root->Member("a");
        // Only malformed text counts here. A root without "a", or an array such as [], gives
        // another error and goes on to Finish, so the partial reading accepts it.
        if (!first && first.Failure().IsMalformed())
            return std::move(first).Failure();
    } else if (auto status = ReadAll(*root); !status) {
        return status;
    }
    // Needed in both modes: it covers what the reading above did not reach, such as text after the
    // closing brace.
    return document->Finish();
}

TEST(JsonDocument, MalformedTextIsAFailureNeverACrash)
{
    // Each text must fail in both modes, wherever the fault lies: nothing to read, brackets that
    // do not match, an open string, extra text, bytes that are not valid UTF-8, or a root that is
    // neither an object nor an array.
    const char* bad[] = {
        "",
        "   ",
        "{",
        R"({"a": 1)",
        R"({"a": [1, 2})",
        R"({"a": {"b": [1, 2]}, "c": {"d": "e")",
        R"({"a": "unterminated})",
        R"({"a": 1} trailing)",
        R"({"a": 1}})",
        R"([1, 2]])",
        "{\"a\": \"\xff\xfe\"}",
        "\"a string at the top\"",
        "42",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(Read(text, false));
        EXPECT_FALSE(Read(text, true));
    }
    // A fault inside a part that the walk skipped is found only when that part is read.
    EXPECT_FALSE(Read(R"({"a": 1, "b": [1,]})", false));
    // These are read in full because a partial reading stops after "a", before the fault.
    EXPECT_FALSE(Read(R"({"a": 1, "b": tru})", false));
    EXPECT_FALSE(Read(R"({"a": 1,})", false));

    const char* good[] = { R"({"a": 1})", "[]", R"({"a": {"b": [1, {"c": null}]}, "d": [true, false]} )" };
    for (const char* text : good) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(Read(text, false));
        EXPECT_TRUE(Read(text, true));
    }
}

TEST(JsonDocument, PathReadsNameTheMembersAsFarAsTheWalkGot)
{
    struct Case {
        const char* json;
        const char* raw;
        const char* failure;
    };
    // A failure's path ends where the walk stopped. With "a" a string, the step to "b" fails at
    // "a"; with "c" a number, the whole path is named.
    const Case cases[] = {
        { R"({"a": {"b": {"c": "x\ty"}}})", R"(x\ty)", nullptr },
        { R"({"a": {}})", nullptr, "a.b: missing" },
        { R"({"a": "s"})", nullptr, "a: expected an object, found a string" },
        { R"({"a": {"b": [1]}})", nullptr, "a.b: expected an object, found an array" },
        { R"({"a": {"b": {"c": 5}}})", nullptr, "a.b.c: expected a string, found a number" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        auto document = ParseOk(c.json);
        auto text = document.Root()->RawStringAt({ "a", "b", "c" });
        if (c.raw) {
            ASSERT_TRUE(text) << text.Failure().Text();
            EXPECT_EQ(*text, c.raw);
        } else {
            ASSERT_FALSE(text);
            EXPECT_EQ(text.Failure().Text(), c.failure);
        }
    }

    struct Optional {
        const char* json;
        bool present;
        const char* failure;
    };
    // Only the last step is optional: a missing or null "b" gives an empty result, but a missing
    // "a" is a failure, and so is a "b" of the wrong type.
    const Optional optional[] = {
        { R"({"a": {"b": "here"}})", true, nullptr },
        { R"({"a": {}})", false, nullptr },
        { R"({"a": {"b": null}})", false, nullptr },
        { R"({})", false, "a: missing" },
        { R"({"a": {"b": {}}})", false, "a.b: expected a string, found an object" },
    };
    for (const auto& c : optional) {
        SCOPED_TRACE(c.json);
        auto document = ParseOk(c.json);
        auto text = document.Root()->OptionalRawStringAt({ "a", "b" });
        if (c.failure) {
            ASSERT_FALSE(text);
            EXPECT_EQ(text.Failure().Text(), c.failure);
        } else {
            ASSERT_TRUE(text) << text.Failure().Text();
            EXPECT_EQ(text->has_value(), c.present);
        }
    }

    auto numbers = ParseOk(R"({"a": {"n": 1.5, "m": 7}})");
    EXPECT_EQ(numbers.Root()->IntegerAt({ "a", "n" }).Failure().Text(), "a.n: expected an integer, found 1.5");
    numbers.Rewind();
    EXPECT_EQ(*numbers.Root()->IntegerAt({ "a", "m" }), 7);
}

TEST(JsonDocument, ParseInPlaceReadsAStringWithRoomForThePaddingWhereItLies)
{
    std::string roomy = R"({"a": "in place"})";
    // simdjson may read past the end of the text by up to this padding, so the string needs that
    // much spare capacity to be parsed where it lies. The equal data pointers below show that no
    // copy was made.
    roomy.reserve(roomy.size() + simdjson::SIMDJSON_PADDING);
    auto inPlace = JsonDocument::ParseInPlace(roomy);
    ASSERT_TRUE(inPlace);
    EXPECT_EQ(inPlace->Text().data(), roomy.data());
    EXPECT_EQ(*inPlace->Root()->Member("a")->RawString(), "in place");

    const std::string tight = R"({"a": 1})";
    // Makes sure that the string really lacks the room, since its spare capacity depends on the
    // standard library. Without this check, the copy expected below might not be needed.
    ASSERT_LT(tight.capacity() - tight.size(), simdjson::SIMDJSON_PADDING);
    auto copied = JsonDocument::ParseInPlace(tight);
    ASSERT_TRUE(copied);
    EXPECT_NE(copied->Text().data(), tight.data());
    EXPECT_EQ(copied->Text(), tight);
    EXPECT_EQ(*copied->Root()->Member("a")->Integer(), 1);
}

TEST(JsonDocument, DocumentsAreIndependentAndOwnTheirText)
{
    std::string outerText = R"({"inner": {"x": "outer copy"}})";
    auto outer = ParseOk(outerText);
    // Overwrites the source with as many blanks, so a document that still read from it would find
    // no JSON there.
    outerText.assign(outerText.size(), ' ');
    auto innerText = std::string(*outer.Root()->Member("inner")->Text());
    {
        // A second document is parsed, read and destroyed while the first is still open; the first
        // must then read as before.
        auto inner = ParseOk(innerText);
        EXPECT_EQ(*inner.Root()->Member("x")->RawString(), "outer copy");
    }
    outer.Rewind();
    EXPECT_EQ(*outer.Root()->Member("inner")->Member("x")->RawString(), "outer copy");
    // Moving hands over the text together with the parsing state, so the values can be read again
    // from the new owner after a Rewind.
    auto moved = std::move(outer);
    moved.Rewind();
    EXPECT_EQ(*moved.Root()->Member("inner")->Member("x")->RawString(), "outer copy");
}

}
}
