#include "platform/core/json/ondemand_access.h"

#include <iterator>

namespace orvane {

std::string_view JsonErrorName(JsonError error)
{
    switch (error) {
    case JsonError::Malformed:
        return "malformed JSON";
    case JsonError::WrongType:
        return "wrong type";
    case JsonError::MissingMember:
        return "missing member";
    case JsonError::NotAnInteger:
        return "not an integer";
    }
    return "malformed JSON";
}

std::string_view JsonKindName(JsonKind kind)
{
    switch (kind) {
    case JsonKind::Null:
        return "null";
    case JsonKind::Boolean:
        return "a boolean";
    case JsonKind::Number:
        return "a number";
    case JsonKind::String:
        return "a string";
    case JsonKind::Array:
        return "an array";
    case JsonKind::Object:
        return "an object";
    }
    return "null";
}

JsonFailure JsonFailure::Within(std::string_view member) &&
{
    if (Path.empty())
        Path = member;
    else
        Path = std::string(member) + (Path.front() == '[' ? "" : ".") + Path;
    return std::move(*this);
}

JsonFailure JsonFailure::Within(std::size_t index) &&
{
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) about "[" + std::string at -O3.
    std::string position(1, '[');
    position += std::to_string(index);
    position += ']';
    if (!Path.empty())
        position += (Path.front() == '[' ? "" : ".") + Path;
    Path = std::move(position);
    return std::move(*this);
}

std::string JsonFailure::Text() const
{
    return Path.empty() ? Detail : Path + ": " + Detail;
}

namespace json_detail {

JsonKind KindOf(ondemand::json_type type)
{
    switch (type) {
    case ondemand::json_type::array:
        return JsonKind::Array;
    case ondemand::json_type::object:
        return JsonKind::Object;
    case ondemand::json_type::number:
        return JsonKind::Number;
    case ondemand::json_type::string:
        return JsonKind::String;
    case ondemand::json_type::boolean:
        return JsonKind::Boolean;
    case ondemand::json_type::null:
        return JsonKind::Null;
    }
    return JsonKind::Null;
}

}

JsonFailure FailureOf(simdjson::error_code error)
{
    switch (error) {
    case simdjson::INCORRECT_TYPE:
        return { JsonError::WrongType, {}, "wrong type" };
    case simdjson::NO_SUCH_FIELD:
        return { JsonError::MissingMember, {}, "missing" };
    case simdjson::NUMBER_OUT_OF_RANGE:
        return { JsonError::NotAnInteger, {}, "number out of range" };
    default:
        return { JsonError::Malformed, {}, simdjson::error_message(error) };
    }
}

JsonFailure WrongKind(std::string_view wanted, JsonKind found)
{
    return { JsonError::WrongType, {}, "expected " + std::string(wanted) + ", found " + std::string(JsonKindName(found)) };
}

namespace json_detail {

JsonFailure Malformed(simdjson::error_code error)
{
    auto failure = FailureOf(error);
    failure.Error = JsonError::Malformed;
    return failure;
}

JsonFailure Spoilt()
{
    return { JsonError::Malformed, {}, "malformed JSON earlier in the document" };
}

JsonFailure Mismatch(ondemand::value& value, std::string_view wanted)
{
    ondemand::json_type type;
    if (auto error = value.type().get(type))
        return Malformed(error);
    return WrongKind(wanted, KindOf(type));
}

JsonFailure PathFailure(
    ondemand::value& reached, std::initializer_list<std::string_view> path, std::size_t found, simdjson::error_code error)
{
    JsonFailure failure;
    std::size_t named = found;
    if (error == simdjson::NO_SUCH_FIELD) {
        failure = { JsonError::MissingMember, {}, "missing" };
        named = found + 1;
    } else if (error == simdjson::INCORRECT_TYPE) {
        failure = Mismatch(reached, "an object");
    } else {
        return Malformed(error);
    }
    for (auto name = path.begin(); name != path.begin() + named; ++name) {
        if (!failure.Path.empty())
            failure.Path += '.';
        failure.Path += *name;
    }
    return failure;
}

JsonFailure AtPath(JsonFailure failure, std::initializer_list<std::string_view> path)
{
    for (auto name = std::rbegin(path); name != std::rend(path); ++name)
        failure = std::move(failure).Within(*name);
    return failure;
}

JsonFailure NotARawString(ondemand::value& value, std::string_view token)
{
    if (!token.empty() && token.front() == '"')
        return { JsonError::Malformed, {}, "unclosed string" };
    return Mismatch(value, "a string");
}

JsonFailure NotAnInteger(ondemand::value& value, simdjson::error_code error)
{
    ondemand::json_type type;
    if (auto typeError = value.type().get(type))
        return Malformed(typeError);
    if (type != ondemand::json_type::number)
        return WrongKind("an integer", KindOf(type));
    if (error == simdjson::INCORRECT_TYPE || error == simdjson::NUMBER_OUT_OF_RANGE) {
        auto token = value.raw_json_token();
        while (!token.empty() && (token.back() == ' ' || token.back() == '\n' || token.back() == '\r' || token.back() == '\t'))
            token.remove_suffix(1);
        return { JsonError::NotAnInteger, {}, "expected an integer, found " + std::string(token) };
    }
    return Malformed(error);
}

JsonFailure NotAContainer(ondemand::value& value, std::string_view wanted, simdjson::error_code error)
{
    if (error == simdjson::INCORRECT_TYPE)
        return Mismatch(value, wanted);
    return Malformed(error);
}

}

}
