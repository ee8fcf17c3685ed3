#include "platform/core/json/ondemand_access.h"

#include <climits>

namespace orvane {

bool JsonMapper::NamesMatch(std::string_view memberName, std::string_view propertyName)
{
    if (memberName.size() != propertyName.size())
        return false;
    for (std::size_t i = 0; i < memberName.size(); ++i) {
        auto a = memberName[i];
        auto b = propertyName[i];
        if (a >= 'A' && a <= 'Z')
            a = static_cast<char>(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z')
            b = static_cast<char>(b - 'A' + 'a');
        if (a != b)
            return false;
    }
    return true;
}

JsonResult<bool> JsonMapper::_IsNullOr(JsonValue& value, JsonKind wanted)
{
    auto kind = value.Kind();
    if (!kind)
        return std::move(kind).Failure();
    if (*kind == JsonKind::Null) {
        if (!value.IsNull())
            return JsonFailure { JsonError::Malformed, {}, "invalid literal" };
        return true;
    }
    if (*kind != wanted)
        return WrongKind(JsonKindName(wanted), *kind);
    return false;
}

JsonStatus JsonMapper::Read(JsonValue& value, std::string& target)
{
    auto kind = value.Kind();
    if (!kind)
        return std::move(kind).Failure();
    if (*kind == JsonKind::Number) {
        auto text = value.NumberText();
        if (!text)
            return std::move(text).Failure();
        target = std::move(*text);
        return {};
    }
    auto isNull = _IsNullOr(value, JsonKind::String);
    if (!isNull)
        return std::move(isNull).Failure();
    if (*isNull)
        return {};
    auto text = value.String();
    if (!text)
        return std::move(text).Failure();
    target = std::move(*text);
    return {};
}

JsonStatus JsonMapper::Read(JsonValue& value, std::int64_t& target)
{
    auto isNull = _IsNullOr(value, JsonKind::Number);
    if (!isNull)
        return std::move(isNull).Failure();
    if (*isNull)
        return {};
    auto number = value.Integer();
    if (!number)
        return std::move(number).Failure();
    target = *number;
    return {};
}

JsonStatus JsonMapper::Read(JsonValue& value, int& target)
{
    std::int64_t wide = target;
    auto status = Read(value, wide);
    if (!status)
        return status;
    if (wide < INT_MIN || wide > INT_MAX)
        return JsonFailure { JsonError::NotAnInteger, {}, "integer out of range: " + std::to_string(wide) };
    target = static_cast<int>(wide);
    return {};
}

JsonStatus JsonMapper::Read(JsonValue& value, bool& target)
{
    auto isNull = _IsNullOr(value, JsonKind::Boolean);
    if (!isNull)
        return std::move(isNull).Failure();
    if (*isNull)
        return {};
    auto answer = value.Boolean();
    if (!answer)
        return std::move(answer).Failure();
    target = *answer;
    return {};
}

void JsonMapper::Write(std::string& out, std::string_view value)
{
    static constexpr char HEX[] = "0123456789abcdef";
    out += '"';
    for (char c : value) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                out += "\\u00";
                out += HEX[(c >> 4) & 0xF];
                out += HEX[c & 0xF];
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

void JsonMapper::Write(std::string& out, std::int64_t value)
{
    out += std::to_string(value);
}

void JsonMapper::Write(std::string& out, bool value)
{
    out += value ? "true" : "false";
}

}
