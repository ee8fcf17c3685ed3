#pragma once

#include "platform/core/json/json.h"

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace orvane {

// Steps shared by the readers of the content service's responses.
class ManifestReading {
public:
    // A response body being read, with its top-level value, which must be an object.
    struct Response {
        JsonDocument Document;
        JsonValue Root;
    };
    static JsonResult<Response> Open(std::string_view body);
    // Reads `body` where it lies when it has room for the reader's padding; `body` must outlive the
    // response.
    static JsonResult<Response> Open(const std::string& body);
    static JsonResult<Response> Open(std::string&&) = delete;

    // Walks the top level of an entries response in document order: onItems(value) for `items`,
    // which must be an array; onIncluded(name, value) for each member of `includes`, which must be an
    // object; onOther(name, value) for any other member. Each callback returns a JsonStatus. Fails
    // when there is no `items` member, and names the member a failure comes from. Then checks that
    // the text ends where the response does.
    template <class OnItems, class OnIncluded, class OnOther>
    static JsonStatus WalkResponse(Response& response, OnItems onItems, OnIncluded onIncluded, OnOther onOther);

    // The string at a path of members ({"fullImageFile", "sys", "id"}), as the text between its quotes.
    static JsonStatus ReadRawString(JsonValue& object, std::initializer_list<std::string_view> path, std::string& target);
    // The integer at a path of members, which must fit in an int.
    static JsonStatus ReadRevision(JsonValue& object, std::initializer_list<std::string_view> path, int& target);
    static JsonFailure OutOfRange(std::int64_t number, std::initializer_list<std::string_view> path);
    // The string at a path of members in a JSON text ({"sys", "id"}), or nothing when there is none.
    static std::optional<std::string> RawStringAt(std::string_view text, std::initializer_list<std::string_view> path);
    // That `value` (the member `name`) is of `kind`: "items: expected an array, found an object".
    static JsonStatus ExpectKind(JsonValue& value, JsonKind kind, std::string_view name);
    // A record that fails to read is skipped unless the text itself is broken.
    static bool IsRecordFault(const JsonFailure& failure) { return !failure.IsMalformed(); }

private:
    static JsonStatus _Within(JsonStatus status, std::string_view name);
};

// Inline: the gallery reads thousands of these.
ORVANE_JSON_HOT inline JsonStatus ManifestReading::ReadRawString(
    JsonValue& object, std::initializer_list<std::string_view> path, std::string& target)
{
    auto text = object.RawStringAt(path);
    if (!text) [[unlikely]]
        return std::move(text).Failure();
    target.assign(*text);
    return {};
}

ORVANE_JSON_HOT inline JsonStatus ManifestReading::ReadRevision(JsonValue& object, std::initializer_list<std::string_view> path, int& target)
{
    auto number = object.IntegerAt(path);
    if (!number) [[unlikely]]
        return std::move(number).Failure();
    if (*number < std::numeric_limits<int>::min() || *number > std::numeric_limits<int>::max()) [[unlikely]]
        return OutOfRange(*number, path);
    target = static_cast<int>(*number);
    return {};
}

template <class OnItems, class OnIncluded, class OnOther>
JsonStatus ManifestReading::WalkResponse(Response& response, OnItems onItems, OnIncluded onIncluded, OnOther onOther)
{
    bool hasItems = false;
    auto walked = response.Root.ForEachMember([&](std::string_view name, JsonValue& member) -> JsonStatus {
        if (name == "items") {
            hasItems = true;
            if (auto status = ExpectKind(member, JsonKind::Array, name); !status)
                return status;
            return onItems(member);
        }
        if (name != "includes")
            return onOther(name, member);
        if (auto status = ExpectKind(member, JsonKind::Object, name); !status)
            return status;
        return _Within(member.ForEachMember([&](std::string_view included, JsonValue& list) -> JsonStatus {
            return onIncluded(included, list);
        }),
            name);
    });
    if (!walked)
        return walked;
    if (!hasItems)
        return JsonFailure { JsonError::MissingMember, "items", "missing" };
    return response.Document.Finish();
}

}
