#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

// The reader walks with simdjson's on-demand parser, inline, so every file that reads JSON is
// compiled with it: keep the same code-generation flags (-march and the like) for all of them.
#include <simdjson.h>

namespace orvane {

// ---------------------------------------------------------------------------------------------
// Failures. Reading never throws: every step answers with a result that holds either the value or
// the failure, with a text for the log.

enum class JsonError {
    // Not JSON, or JSON cut short: nothing more can be read from the document.
    Malformed,
    // A value of another kind than the one asked for (a string where an object was expected).
    WrongType,
    // An object without the member asked for (or a document without an expected member).
    MissingMember,
    // A number with a fraction or an exponent, or out of range, where an integer was asked for.
    NotAnInteger,
};

std::string_view JsonErrorName(JsonError error);

struct JsonFailure {
    JsonError Error = JsonError::Malformed;
    // Where, as member names and positions from the value that was read: "items[3].fields.title".
    std::string Path;
    // What, in words: "expected a string, found an object".
    std::string Detail;

    // Puts an enclosing member or position in front of the path as the failure travels outwards.
    JsonFailure Within(std::string_view member) &&;
    JsonFailure Within(std::size_t index) &&;
    // "items[3].fields.title: expected a string, found an object"
    std::string Text() const;
    bool IsMalformed() const { return Error == JsonError::Malformed; }
};

template <class T>
class [[nodiscard]] JsonResult {
public:
    JsonResult(T value)
        : _State(std::in_place_index<0>, std::move(value))
    {
    }
    JsonResult(JsonFailure failure)
        : _State(std::in_place_index<1>, std::move(failure))
    {
    }

    bool Ok() const { return _State.index() == 0; }
    explicit operator bool() const { return Ok(); }
    // Only when it failed with this error.
    bool Failed(JsonError error) const { return !Ok() && Failure().Error == error; }

    T& Value() & { return std::get<0>(_State); }
    const T& Value() const& { return std::get<0>(_State); }
    T&& Value() && { return std::get<0>(std::move(_State)); }
    T& operator*() & { return Value(); }
    const T& operator*() const& { return Value(); }
    T&& operator*() && { return std::move(*this).Value(); }
    T* operator->() { return &Value(); }
    const T* operator->() const { return &Value(); }

    const JsonFailure& Failure() const& { return std::get<1>(_State); }
    JsonFailure&& Failure() && { return std::get<1>(std::move(_State)); }

private:
    std::variant<T, JsonFailure> _State;
};

class [[nodiscard]] JsonStatus {
public:
    JsonStatus() = default;
    JsonStatus(JsonFailure failure)
        : _Failure(std::move(failure))
    {
    }

    bool Ok() const { return !_Failure.has_value(); }
    explicit operator bool() const { return Ok(); }
    bool Failed(JsonError error) const { return _Failure && _Failure->Error == error; }
    const JsonFailure& Failure() const& { return *_Failure; }
    JsonFailure&& Failure() && { return std::move(*_Failure); }

private:
    std::optional<JsonFailure> _Failure;
};

// ---------------------------------------------------------------------------------------------
// The document reader.

enum class JsonKind { Null, Boolean, Number, String, Array, Object };

std::string_view JsonKindName(JsonKind kind);

// One value of a JsonDocument. The document is read forward, in one pass, without building a tree
// (a gallery manifest of a few megabytes is read in about a millisecond), and that decides how a
// value may be used:
// - A value lives inside its document and must not outlive it.
// - Once the walk moves past a value (to a later element or member of its parent, or the parent's
//   own next sibling), that value and everything read from it are spent; read each value before
//   moving on. Members of one object may be looked up in any order while the object is current.
// - Text() reads the whole value, so it comes first if it is wanted at all.
// Views (RawString, Text, the member names passed to ForEachMember) point into the document and
// stay valid while it lives.
//
// The steps of a walk are inline, so that a walk over thousands of records stays close to the cost
// of simdjson's own on-demand walk; failures are made out of line.
class JsonValue {
public:
    JsonValue(const JsonValue&) = default;
    JsonValue& operator=(const JsonValue&) = default;

    // Does not read the value: the kind comes from its first character.
    JsonResult<JsonKind> Kind();
    // Reads the value when it is null.
    bool IsNull();

    // The member of this object with exactly this name (escapes in the document's names are not
    // decoded for the comparison). MissingMember, with the name as path, when there is none.
    JsonResult<JsonValue> Member(std::string_view name);
    // The same, with absence as an empty answer instead of a failure.
    JsonResult<std::optional<JsonValue>> OptionalMember(std::string_view name);

    // The characters between the quotes of a string, exactly as they stand in the document: escape
    // sequences such as \n or \" are not decoded.
    JsonResult<std::string_view> RawString();
    // The same for the member at a path of exact names from this object, {"fields", "file", "url"},
    // in one step. A failure's path names the members as far as the walk got.
    JsonResult<std::string_view> RawStringAt(std::initializer_list<std::string_view> path);
    // The same, with absence (or null) of the last member as an empty answer.
    JsonResult<std::optional<std::string_view>> OptionalRawStringAt(std::initializer_list<std::string_view> path);
    // The string with its escape sequences decoded.
    JsonResult<std::string> String();
    // A number without fraction or exponent that fits in 64 bits.
    JsonResult<std::int64_t> Integer();
    JsonResult<std::int64_t> IntegerAt(std::initializer_list<std::string_view> path);
    JsonResult<bool> Boolean();
    // A number as decimal text: an integer as it is written, any other number in the shortest
    // form that reads back to the same double ("1.5e2" gives "150").
    JsonResult<std::string> NumberText();

    // The JSON text of the value as it stands in the document (no surrounding white space). The
    // value is checked whole, so the text is always one complete JSON value; Malformed otherwise.
    JsonResult<std::string_view> Text();

    // The number of elements of an array; reads ahead without spending the array.
    JsonResult<std::size_t> Count();

    // Calls visit(JsonValue& element, std::size_t index) for each element of an array, in order.
    // visit returns void or a JsonStatus; a failure stops the walk and is returned.
    template <class Visit>
    JsonStatus ForEachElement(Visit&& visit);
    // Calls visit(std::string_view name, JsonValue& value) for each member of an object, in
    // document order; the name is decoded. visit returns void or a JsonStatus, as above.
    template <class Visit>
    JsonStatus ForEachMember(Visit&& visit);

private:
    friend class JsonDocument;
    JsonValue(simdjson::ondemand::value value, bool* spoilt)
        : _Value(value)
        , _Spoilt(spoilt)
    {
    }

    // simdjson's on-demand iterator must not be used again once it has failed on broken text: it
    // then assumes a structure it never checked (and asserts on it). So the first failure that
    // means malformed text spoils the whole document, and from then on every step answers
    // Malformed without calling simdjson.
    bool _Usable() const;
    JsonFailure _Spoil(JsonFailure failure) const;
    // A wrapped child of this value, in the same document.
    JsonValue _Child(simdjson::ondemand::value value) const { return JsonValue(value, _Spoilt); }

    // Leaves `value` at the end of `path`, or at the last member found and `found` at their number.
    static std::optional<JsonFailure> _Follow(
        simdjson::ondemand::value& value, std::initializer_list<std::string_view> path, std::size_t& found);
    template <class Visit, class... Args>
    static JsonStatus _Call(Visit& visit, Args&&... args);

    simdjson::ondemand::value _Value;
    // The document's flag, shared by all its values.
    bool* _Spoilt;
};

// A JSON text being read. Parse copies the text, so the text need not outlive the document.
class JsonDocument {
public:
    // Fails when the text cannot be JSON at all (empty, invalid UTF-8, an unclosed string); other
    // faults are found as the values are read, and by Finish.
    static JsonResult<JsonDocument> Parse(std::string_view text);
    // The same, reading the string where it lies when it has room for the reader's padding
    // (simdjson::SIMDJSON_PADDING bytes of spare capacity, which a string grown by appending
    // usually has), and copying it otherwise. The string must then outlive the document unchanged.
    static JsonResult<JsonDocument> ParseInPlace(const std::string& text);
    static JsonResult<JsonDocument> ParseInPlace(std::string&&) = delete;

    JsonDocument(JsonDocument&& other) noexcept;
    JsonDocument& operator=(JsonDocument&& other) noexcept;
    ~JsonDocument();

    // The top-level value, which must be an object or an array.
    JsonResult<JsonValue> Root();
    // Reads past whatever the walk left unread to the end of the top-level value, and fails when the
    // document is cut short or anything follows that value. Call once, when the walk is done: a
    // reader that skipped members has otherwise not seen the end of the text.
    JsonStatus Finish();
    // Starts reading again at the top; every value obtained before is spent. A document found
    // malformed stays so: Root then fails.
    void Rewind();

    std::string_view Text() const;

private:
    struct State;
    explicit JsonDocument(std::unique_ptr<State> state);
    // Found malformed, by a step of the walk or by simdjson's iterator.
    bool _Spoilt() const;
    std::unique_ptr<State> _State;
};

// ---------------------------------------------------------------------------------------------
// The object mapper: turns JSON objects into plain records and records back into JSON text.
//
// A record type is described once by a specialisation of JsonRecord that lists its properties in
// declaration order:
//
//   template <> struct JsonRecord<ImageVersionData> {
//       static constexpr auto FIELDS = std::make_tuple(
//           JsonField { "Id", &ImageVersionData::Id }, JsonField { "Revision", &ImageVersionData::Revision });
//   };
//
// Reading: a member fills the property whose name matches without regard to (ASCII) case; members
// without a property are ignored; a property without a member, or whose member is null, keeps its
// empty value; a number that lands in a string property becomes its decimal text; strings are
// decoded. A value of the wrong kind for its property fails the mapping, with the path of the
// member. Property types: std::string, int, std::int64_t, bool, described records, and
// std::optional and std::vector of any of these.
//
// Writing: the properties in declaration order, without indentation; an empty optional as null.

template <class Record, class Member>
struct JsonField {
    std::string_view Name;
    Member Record::*Pointer;
};

template <class Record, class Member>
JsonField(std::string_view, Member Record::*) -> JsonField<Record, Member>;

template <class Record>
struct JsonRecord;

template <class T>
concept JsonMappable = requires { JsonRecord<T>::FIELDS; };

class JsonMapper {
public:
    template <JsonMappable T>
    static JsonResult<T> Map(std::string_view text);
    template <JsonMappable T>
    static JsonResult<T> Map(JsonValue value);
    template <JsonMappable T>
    static JsonResult<std::vector<T>> MapArray(std::string_view text);
    template <JsonMappable T>
    static JsonResult<std::vector<T>> MapArray(JsonValue value);

    template <JsonMappable T>
    static std::string Write(const T& record);
    template <JsonMappable T>
    static std::string WriteArray(const std::vector<T>& records);

    // Member names against property names: equal without regard to ASCII case.
    static bool NamesMatch(std::string_view memberName, std::string_view propertyName);

    // One property from one member's value.
    static JsonStatus Read(JsonValue& value, std::string& target);
    static JsonStatus Read(JsonValue& value, int& target);
    static JsonStatus Read(JsonValue& value, std::int64_t& target);
    static JsonStatus Read(JsonValue& value, bool& target);
    template <JsonMappable T>
    static JsonStatus Read(JsonValue& value, T& target);
    template <class T>
    static JsonStatus Read(JsonValue& value, std::optional<T>& target);
    template <class T>
    static JsonStatus Read(JsonValue& value, std::vector<T>& target);

    static void Write(std::string& out, std::string_view value);
    static void Write(std::string& out, const std::string& value) { Write(out, std::string_view(value)); }
    static void Write(std::string& out, int value) { Write(out, static_cast<std::int64_t>(value)); }
    static void Write(std::string& out, std::int64_t value);
    static void Write(std::string& out, bool value);
    template <JsonMappable T>
    static void Write(std::string& out, const T& record);
    template <class T>
    static void Write(std::string& out, const std::optional<T>& value);
    template <class T>
    static void Write(std::string& out, const std::vector<T>& values);

private:
    // Null leaves the property as it is; any other kind than `wanted` fails.
    static JsonResult<bool> _IsNullOr(JsonValue& value, JsonKind wanted);
    template <class T, class Read>
    static JsonResult<T> _MapText(std::string_view text, Read read);
};

}

// The inline parts: the reader's walk steps and the mapper's templates.
#include "platform/core/json/json_reader_inline.h"
#include "platform/core/json/json_mapper_inline.h"
