/*
 * Two small record types are mapped from JSON text and written back to it, and the results are
 * compared whole through their defaulted equality. The JsonRecord specialisations pair each JSON
 * name with a member pointer, and JsonMapper follows these lists into nested records, optionals
 * and vectors. The reading tests fix what happens to unknown, missing, null and repeated names and
 * which path and error a bad value reports. The last test fixes the exact text written and maps it
 * back to an equal record.
 */
#include "platform/core/json/json.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

// Used on its own, nested, optional and as a list element. Count is an int, so a JSON integer
// above 2147483647 has to be refused for it.
struct Part {
    std::string Name;
    int Count = 0;
    bool operator==(const Part&) const = default;
};

// Has one member for each shape the tests map: text, nested record, optional, list, 64-bit integer
// and flag.
struct Whole {
    std::string Title;
    std::string Revision;
    Part Child;
    std::optional<Part> Maybe;
    std::vector<Part> Parts;
    std::int64_t Big = 0;
    bool Flag = false;
    bool operator==(const Whole&) const = default;
};

}

// The specialisations stand outside the unnamed namespace because C++ wants them in a namespace
// that encloses the primary template, and before the first use that would instantiate it.
template <>
struct JsonRecord<Part> {
    static constexpr auto FIELDS = std::make_tuple(JsonField { "Name", &Part::Name }, JsonField { "Count", &Part::Count });
};

template <>
struct JsonRecord<Whole> {
    // The order of this tuple is the order in which the members are written, so moving an entry
    // changes the text expected further down.
    static constexpr auto FIELDS = std::make_tuple(JsonField { "Title", &Whole::Title },
        JsonField { "Revision", &Whole::Revision }, JsonField { "Child", &Whole::Child }, JsonField { "Maybe", &Whole::Maybe },
        JsonField { "Parts", &Whole::Parts }, JsonField { "Big", &Whole::Big }, JsonField { "Flag", &Whole::Flag });
};

namespace {

TEST(JsonMapper, MatchesNamesWithoutCaseIgnoresUnknownAndLeavesMissingEmpty)
{
    // 9007199254740993 is 2^53 + 1, which a double cannot hold, so it comes back intact only if
    // integers are not read through one. The Title inside "unknown" must not reach the outer
    // Title.
    auto whole = JsonMapper::Map<Whole>(R"({
        "TITLE": "T", "child": {"nAmE": "n", "COUNT": 2, "extra": {"deep": [1, {"x": 2}]}},
        "unknown": [1, 2, {"Title": "not this one"}], "parts": [{"name": "p0"}, {"count": 7}],
        "big": 9007199254740993, "flag": true})");
    ASSERT_TRUE(whole) << whole.Failure().Text();
    Whole expected;
    expected.Title = "T";
    expected.Child = { "n", 2 };
    // Each element starts from its default values: the first has no count and keeps 0, the second
    // has no name and keeps the empty text.
    expected.Parts = { { "p0", 0 }, { "", 7 } };
    expected.Big = 9007199254740993;
    expected.Flag = true;
    EXPECT_EQ(*whole, expected);
    EXPECT_FALSE(whole->Maybe.has_value());
    EXPECT_TRUE(whole->Revision.empty());
}

TEST(JsonMapper, NumbersBecomeDecimalTextAndStringsAreDecoded)
{
    struct Case {
        const char* revision;
        const char* text;
    };
    // A number read into a text member is formatted anew, not copied from the source: 2.50 becomes
    // 2.5 and 1e2 becomes 100. A quoted number stays the text it was.
    const Case cases[] = { { "3", "3" }, { "-7", "-7" }, { "2.50", "2.5" }, { "1e2", "100" }, { "\"12\"", "12" },
        { "\"a\\\"b\\nc\\u0041\"", "a\"b\ncA" }, { "null", "" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.revision);
        auto whole = JsonMapper::Map<Whole>(std::string(R"({"revision": )") + c.revision + "}");
        ASSERT_TRUE(whole) << whole.Failure().Text();
        EXPECT_EQ(whole->Revision, c.text);
    }
}

TEST(JsonMapper, NullKeepsTheEmptyValueAndTheLaterDuplicateWins)
{
    // "maybe" comes twice, first null and then a record, and the record stays. The other nulls
    // leave their members as a fresh Whole has them, without an error.
    auto whole = JsonMapper::Map<Whole>(
        R"({"title": null, "child": null, "maybe": null, "parts": null, "big": null, "maybe": {"name": "m"}, "flag": null})");
    ASSERT_TRUE(whole) << whole.Failure().Text();
    Whole expected;
    expected.Maybe = Part { "m", 0 };
    EXPECT_EQ(*whole, expected);
}

TEST(JsonMapper, AValueOfTheWrongKindFailsWithItsPath)
{
    struct Case {
        const char* json;
        JsonError error;
        const char* text;
    };
    // Paths use the names as declared in the JSON text, with list positions from zero, so the
    // second part is parts[1]. A fraction and a number too large for int share one error code and
    // differ only in the message. A wrong root has no path in front.
    const Case cases[] = {
        { R"({"child": {"count": "x"}})", JsonError::WrongType, "child.count: expected a number, found a string" },
        { R"({"parts": [{"count": 1}, {"count": 1.5}]})", JsonError::NotAnInteger, "parts[1].count: expected an integer, found 1.5" },
        { R"({"parts": [{"count": 1}, {"count": 3000000000}]})", JsonError::NotAnInteger,
            "parts[1].count: integer out of range: 3000000000" },
        { R"({"title": {"a": 1}})", JsonError::WrongType, "title: expected a string, found an object" },
        { R"({"child": [1]})", JsonError::WrongType, "child: expected an object, found an array" },
        { R"({"parts": {"name": "x"}})", JsonError::WrongType, "parts: expected an array, found an object" },
        { R"([{"title": "x"}])", JsonError::WrongType, "expected an object, found an array" },
        { R"({"title": "x")", JsonError::Malformed, nullptr },
        { R"({"title": "x"} {})", JsonError::Malformed, nullptr },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        auto whole = JsonMapper::Map<Whole>(c.json);
        ASSERT_FALSE(whole);
        EXPECT_EQ(whole.Failure().Error, c.error) << whole.Failure().Text();
        // The malformed rows have a null text: only their error code is fixed, not the wording.
        if (c.text) {
            EXPECT_EQ(whole.Failure().Text(), c.text);
        }
    }
}

TEST(JsonMapper, ArraysOfRecords)
{
    auto parts = JsonMapper::MapArray<Part>(R"([{"Name": "a", "Count": 1}, {"name": "b"}])");
    ASSERT_TRUE(parts);
    EXPECT_EQ(*parts, (std::vector<Part> { { "a", 1 }, { "b", 0 } }));
    // The root itself must be the array; a single record is not taken as a list of one.
    EXPECT_TRUE(JsonMapper::MapArray<Part>(R"({"Name": "a"})").Failed(JsonError::WrongType));
    EXPECT_TRUE(JsonMapper::MapArray<Part>("not json").Failed(JsonError::Malformed));
}

TEST(JsonMapper, WritesPropertiesInDeclarationOrderWithoutIndentation)
{
    EXPECT_EQ(JsonMapper::WriteArray(std::vector<Part> { { "a", 3 }, { "b\"\\\n\x01", -1 } }),
        R"([{"Name":"a","Count":3},{"Name":"b\"\\\n\u0001","Count":-1}])");
    EXPECT_EQ(JsonMapper::WriteArray(std::vector<Part> {}), "[]");

    // Revision and Child stay unset and are still written, as an empty text and a record of
    // defaults. The two UTF-8 bytes of é are written as they are, not as an escape.
    Whole whole;
    whole.Title = "caf\xc3\xa9";
    whole.Maybe = Part { "m", 1 };
    whole.Parts = { { "p", 2 } };
    whole.Big = -5;
    auto text = JsonMapper::Write(whole);
    EXPECT_EQ(text, R"({"Title":"café","Revision":"","Child":{"Name":"","Count":0},"Maybe":{"Name":"m","Count":1},)"
                    R"("Parts":[{"Name":"p","Count":2}],"Big":-5,"Flag":false})");
    auto back = JsonMapper::Map<Whole>(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, whole);
}

}
}
