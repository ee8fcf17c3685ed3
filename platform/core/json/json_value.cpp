/*
 * Reads strings, booleans, numbers, raw text and element counts out of an on-demand document.
 * Every reader first checks, directly or through Kind, that the shared iterator is still usable,
 * and passes its simdjson errors to _Spoil. A malformed document is thereby marked for all its
 * values, while a mere wrong kind leaves it readable.
 */
#include "platform/core/json/ondemand_access.h"
#include "platform/core/float_text.h"

#include <cstring>

namespace orvane {

namespace {

// Strips JSON's four white space characters. A raw token runs on to the next one, so the 12 in "12
// ,": arrives with its space.
std::string_view TrimEnd(std::string_view text)
{
    while (!text.empty() && (text.back() == ' ' || text.back() == '\n' || text.back() == '\r' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// The on-demand walk checks only what it reads: a value it skips, or hands out as text, may hold
// anything between balanced brackets. A text handed out is checked whole by simdjson's validating
// parser, on a padded copy, so that whoever stores it (the paging merge) stores JSON.
simdjson::error_code CheckWhole(std::string_view text)
{
    // One parser and buffer per thread, reused between calls. The buffer only grows, so bytes of
    // an earlier, longer text may follow this one; the length passed to parse keeps them out.
    thread_local simdjson::dom::parser parser;
    thread_local std::string padded;
    if (padded.size() < text.size() + simdjson::SIMDJSON_PADDING)
        padded.resize(text.size() + simdjson::SIMDJSON_PADDING);
    if (!text.empty())
        std::memcpy(padded.data(), text.data(), text.size());
    simdjson::dom::element ignored;
    // `false` tells simdjson that the padding is already there, so it makes no copy of its own.
    return parser.parse(padded.data(), text.size(), false).get(ignored);
}

}

JsonResult<std::string> JsonValue::String()
{
    if (!_Usable())
        return _Spoil(json_detail::Spoilt());
    auto& value = _Value;
    std::string_view decoded;
    auto error = value.get_string().get(decoded);
    if (error == simdjson::INCORRECT_TYPE)
        return _Spoil(json_detail::Mismatch(value, "a string"));
    if (error)
        return _Spoil(json_detail::Malformed(error));
    // The decoded text lies in the parser's buffer, hence the copy.
    return std::string(decoded);
}

JsonResult<bool> JsonValue::Boolean()
{
    if (!_Usable())
        return _Spoil(json_detail::Spoilt());
    auto& value = _Value;
    bool answer = false;
    auto error = value.get_bool().get(answer);
    // simdjson gives this error for another kind and for a broken literal alike. Kind goes by the
    // first character, so "trux" still counts as a boolean and falls through to the malformed
    // answer below.
    if (error == simdjson::INCORRECT_TYPE) {
        auto kind = Kind();
        if (kind && *kind != JsonKind::Boolean)
            return WrongKind("a boolean", *kind);
    }
    if (error)
        return _Spoil(json_detail::Malformed(error));
    return answer;
}

JsonResult<std::string> JsonValue::NumberText()
{
    auto& value = _Value;
    auto kind = Kind();
    if (!kind)
        return std::move(kind).Failure();
    if (*kind != JsonKind::Number)
        return WrongKind("a number", *kind);
    auto token = TrimEnd(value.raw_json_token());
    // Parsing as a double checks the number's syntax; integers then keep every digit as written.
    double number = 0;
    if (auto error = value.get_double().get(number))
        return _Spoil(json_detail::Malformed(error));
    // The sign is set aside for the digit test only. 9007199254740993 comes back unchanged, though
    // a double cannot hold it; 1.50 has a point and goes through ShortestDoubleText.
    auto digits = token.substr(!token.empty() && token.front() == '-' ? 1 : 0);
    if (!digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos)
        return std::string(token);
    return ShortestDoubleText(number);
}

// The answer is a view into the document's own text, not a copy, so it must not outlive that text.
JsonResult<std::string_view> JsonValue::Text()
{
    auto& value = _Value;
    auto kind = Kind();
    if (!kind)
        return std::move(kind).Failure();
    std::string_view text;
    simdjson::error_code error = simdjson::SUCCESS;
    // A raw token covers just the opening bracket of a container; raw_json walks on to the
    // matching close.
    if (*kind == JsonKind::Object) {
        ondemand::object object;
        error = value.get_object().get(object);
        if (!error)
            error = object.raw_json().get(text);
    } else if (*kind == JsonKind::Array) {
        ondemand::array array;
        error = value.get_array().get(array);
        if (!error)
            error = array.raw_json().get(text);
    } else {
        text = value.raw_json_token();
    }
    if (error)
        return _Spoil(json_detail::Malformed(error));
    text = TrimEnd(text);
    if (!_Usable())
        return _Spoil(json_detail::Spoilt());
    // Catches what the bracket walk passes over: [1 2] is balanced but fails here, and spoils the
    // document.
    if (auto invalid = CheckWhole(text))
        return _Spoil(json_detail::Malformed(invalid));
    return text;
}

// simdjson rewinds the array after counting, so its elements can still be visited afterwards.
JsonResult<std::size_t> JsonValue::Count()
{
    if (!_Usable())
        return _Spoil(json_detail::Spoilt());
    auto& value = _Value;
    std::size_t count = 0;
    auto error = value.count_elements().get(count);
    if (error == simdjson::INCORRECT_TYPE)
        return _Spoil(json_detail::Mismatch(value, "an array"));
    if (error)
        return _Spoil(json_detail::Malformed(error));
    if (!_Usable())
        return _Spoil(json_detail::Spoilt());
    return count;
}

}
