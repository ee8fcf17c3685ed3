#pragma once

// Inline definitions of the reader of platform/core/json/json.h; included by it, not on its own.

#include "platform/core/json/json.h"

namespace orvane {

// The reader's failures, made out of line so that the walk's own code stays small.
namespace json_detail {

JsonFailure Malformed(simdjson::error_code error);
// `wanted` was asked of `value`, which is another kind.
JsonFailure Mismatch(simdjson::ondemand::value& value, std::string_view wanted);
// Looking up `path` from `reached` failed at its member number `found` (counted from 0).
JsonFailure PathFailure(simdjson::ondemand::value& reached, std::initializer_list<std::string_view> path,
    std::size_t found, simdjson::error_code error);
// A failure of the value at the end of `path`, with that path.
JsonFailure AtPath(JsonFailure failure, std::initializer_list<std::string_view> path);
JsonFailure NotARawString(simdjson::ondemand::value& value, std::string_view token);
JsonFailure NotAnInteger(simdjson::ondemand::value& value, simdjson::error_code error);
JsonFailure NotAContainer(simdjson::ondemand::value& value, std::string_view wanted, simdjson::error_code error);
JsonKind KindOf(simdjson::ondemand::json_type type);
// The answer of every step once the document is found malformed.
JsonFailure Spoilt();

// Whether simdjson's iterator, which all values of a document share, has recorded an error. Some of
// its steps (moving on in a loop over elements or members) record one without answering it, and
// later steps would go on from a position the failure left undefined. The iterator is a protected
// member of simdjson's value: a derived class may name it.
struct OnDemandAccess : simdjson::ondemand::value {
    static bool HasFailed(const simdjson::ondemand::value& value)
    {
        return (value.*(&OnDemandAccess::iter)).error() != simdjson::SUCCESS;
    }
};

// The text between the quotes of a string token, which runs on over the white space after it.
inline std::optional<std::string_view> Unquote(std::string_view token)
{
    if (token.empty() || token.front() != '"')
        return std::nullopt;
    while (token.size() > 1 && token.back() != '"')
        token.remove_suffix(1);
    if (token.size() < 2)
        return std::nullopt;
    return token.substr(1, token.size() - 2);
}

}

// The steps a walk repeats for every record, inlined at each call so that member names are constants.
#define ORVANE_JSON_HOT [[gnu::always_inline]]

ORVANE_JSON_HOT inline bool JsonValue::_Usable() const
{
    return !*_Spoilt && !json_detail::OnDemandAccess::HasFailed(_Value);
}

inline JsonFailure JsonValue::_Spoil(JsonFailure failure) const
{
    if (failure.IsMalformed())
        *_Spoilt = true;
    return failure;
}

inline JsonResult<JsonKind> JsonValue::Kind()
{
    if (!_Usable()) [[unlikely]]
        return _Spoil(json_detail::Spoilt());
    simdjson::ondemand::json_type type;
    if (auto error = _Value.type().get(type)) [[unlikely]]
        return _Spoil(json_detail::Malformed(error));
    return json_detail::KindOf(type);
}

inline bool JsonValue::IsNull()
{
    if (!_Usable()) [[unlikely]]
        return false;
    bool isNull = false;
    auto error = _Value.is_null().get(isNull);
    if (error && error != simdjson::INCORRECT_TYPE) [[unlikely]]
        *_Spoilt = true;
    return !error && isNull;
}

ORVANE_JSON_HOT inline std::optional<JsonFailure> JsonValue::_Follow(
    simdjson::ondemand::value& value, std::initializer_list<std::string_view> path, std::size_t& found)
{
    found = 0;
    for (auto name : path) {
        simdjson::ondemand::value next;
        if (auto error = value.find_field_unordered(name).get(next)) [[unlikely]]
            return json_detail::PathFailure(value, path, found, error);
        value = next;
        ++found;
    }
    return std::nullopt;
}

ORVANE_JSON_HOT inline JsonResult<JsonValue> JsonValue::Member(std::string_view name)
{
    if (!_Usable()) [[unlikely]]
        return _Spoil(json_detail::Spoilt());
    auto value = _Value;
    std::size_t found = 0;
    if (auto failure = _Follow(value, { name }, found)) [[unlikely]]
        return _Spoil(std::move(*failure));
    return _Child(value);
}

inline JsonResult<std::optional<JsonValue>> JsonValue::OptionalMember(std::string_view name)
{
    auto found = Member(name);
    if (found) [[likely]]
        return std::optional<JsonValue>(*found);
    if (found.Failed(JsonError::MissingMember))
        return std::optional<JsonValue>();
    return std::move(found).Failure();
}

ORVANE_JSON_HOT inline JsonResult<std::string_view> JsonValue::RawString()
{
    if (!_Usable()) [[unlikely]]
        return _Spoil(json_detail::Spoilt());
    auto token = _Value.raw_json_token();
    if (auto text = json_detail::Unquote(token)) [[likely]]
        return *text;
    return _Spoil(json_detail::NotARawString(_Value, token));
}

ORVANE_JSON_HOT inline JsonResult<std::string_view> JsonValue::RawStringAt(std::initializer_list<std::string_view> path)
{
    if (!_Usable()) [[unlikely]]
        return _Spoil(json_detail::Spoilt());
    auto value = _Value;
    std::size_t found = 0;
    if (auto failure = _Follow(value, path, found)) [[unlikely]]
        return _Spoil(std::move(*failure));
    auto token = value.raw_json_token();
    if (auto text = json_detail::Unquote(token)) [[likely]]
        return *text;
    return _Spoil(json_detail::AtPath(json_detail::NotARawString(value, token), path));
}

ORVANE_JSON_HOT inline JsonResult<std::optional<std::string_view>> JsonValue::OptionalRawStringAt(
    std::initializer_list<std::string_view> path)
{
    if (!_Usable()) [[unlikely]]
        return _Spoil(json_detail::Spoilt());
    auto value = _Value;
    std::size_t found = 0;
    if (auto failure = _Follow(value, path, found)) {
        // Only the last member may be absent; a gap before it is still a fault.
        if (failure->Error == JsonError::MissingMember && found + 1 == path.size())
            return std::optional<std::string_view>();
        return _Spoil(std::move(*failure));
    }
    auto token = value.raw_json_token();
    if (auto text = json_detail::Unquote(token)) [[likely]]
        return std::optional<std::string_view>(*text);
    if (_Child(value).IsNull())
        return std::optional<std::string_view>();
    if (!_Usable())
        return _Spoil(json_detail::Spoilt());
    return _Spoil(json_detail::AtPath(json_detail::NotARawString(value, token), path));
}

ORVANE_JSON_HOT inline JsonResult<std::int64_t> JsonValue::Integer()
{
    if (!_Usable()) [[unlikely]]
        return _Spoil(json_detail::Spoilt());
    std::int64_t number = 0;
    if (auto error = _Value.get_int64().get(number)) [[unlikely]]
        return _Spoil(json_detail::NotAnInteger(_Value, error));
    return number;
}

ORVANE_JSON_HOT inline JsonResult<std::int64_t> JsonValue::IntegerAt(std::initializer_list<std::string_view> path)
{
    if (!_Usable()) [[unlikely]]
        return _Spoil(json_detail::Spoilt());
    auto value = _Value;
    std::size_t found = 0;
    if (auto failure = _Follow(value, path, found)) [[unlikely]]
        return _Spoil(std::move(*failure));
    std::int64_t number = 0;
    if (auto error = value.get_int64().get(number)) [[unlikely]]
        return _Spoil(json_detail::AtPath(json_detail::NotAnInteger(value, error), path));
    return number;
}

template <class Visit, class... Args>
JsonStatus JsonValue::_Call(Visit& visit, Args&&... args)
{
    if constexpr (std::is_void_v<decltype(visit(std::forward<Args>(args)...))>) {
        visit(std::forward<Args>(args)...);
        return {};
    } else {
        return visit(std::forward<Args>(args)...);
    }
}

// A visitor may have left the document spoilt and still answered success (a failure it took as an
// absence); the walk then stops there.
template <class Visit>
JsonStatus JsonValue::ForEachElement(Visit&& visit)
{
    if (!_Usable()) [[unlikely]]
        return _Spoil(json_detail::Spoilt());
    simdjson::ondemand::array array;
    if (auto error = _Value.get_array().get(array)) [[unlikely]]
        return _Spoil(json_detail::NotAContainer(_Value, "an array", error));
    std::size_t index = 0;
    for (auto element : array) {
        simdjson::ondemand::value item;
        if (auto error = std::move(element).get(item)) [[unlikely]]
            return _Spoil(json_detail::Malformed(error).Within(index));
        JsonValue wrapped = _Child(item);
        auto status = _Call(visit, wrapped, index);
        if (!status) [[unlikely]]
            return _Spoil(std::move(status).Failure());
        if (!_Usable()) [[unlikely]]
            return _Spoil(json_detail::Spoilt().Within(index));
        ++index;
    }
    // Moving past the last element may have failed without an answer.
    if (!_Usable()) [[unlikely]]
        return _Spoil(json_detail::Spoilt());
    return {};
}

template <class Visit>
JsonStatus JsonValue::ForEachMember(Visit&& visit)
{
    if (!_Usable()) [[unlikely]]
        return _Spoil(json_detail::Spoilt());
    simdjson::ondemand::object object;
    if (auto error = _Value.get_object().get(object)) [[unlikely]]
        return _Spoil(json_detail::NotAContainer(_Value, "an object", error));
    for (auto field : object) {
        simdjson::ondemand::field member;
        if (auto error = std::move(field).get(member)) [[unlikely]]
            return _Spoil(json_detail::Malformed(error));
        std::string_view name;
        if (auto error = member.unescaped_key().get(name)) [[unlikely]]
            return _Spoil(json_detail::Malformed(error));
        JsonValue wrapped = _Child(member.value());
        auto status = _Call(visit, name, wrapped);
        if (!status) [[unlikely]]
            return _Spoil(std::move(status).Failure());
        if (!_Usable()) [[unlikely]]
            return _Spoil(json_detail::Spoilt().Within(name));
    }
    if (!_Usable()) [[unlikely]]
        return _Spoil(json_detail::Spoilt());
    return {};
}

}
