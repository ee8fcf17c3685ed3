/*
 * Turns the body of a refused request into a few words for a log line. Describe asks Read for the
 * service's two texts and appends whichever are not empty, so a body that is not JSON, or that
 * carries neither, leaves just the status.
 */
#include "content/content_error_response.h"

#include "platform/core/json/json.h"

namespace orvane {

namespace {

constexpr std::size_t MAX_TEXT = 100;

// A text from the outside for one log line: no control characters, no line breaks, bounded.
std::string ForLog(std::string_view text)
{
    std::string safe;
    for (char c : text.substr(0, MAX_TEXT))
        safe += (c >= ' ' && c <= '~') ? c : '?';
    return safe;
}

std::string StringMember(JsonValue& object, std::string_view name)
{
    auto member = object.Member(name);
    if (!member)
        return {};
    auto text = member->String();
    return text ? ForLog(*text) : std::string();
}

}

std::optional<ContentErrorResponse> ContentErrorResponse::Read(std::string_view body)
{
    auto document = JsonDocument::Parse(body);
    if (!document)
        return std::nullopt;
    auto root = document->Root();
    if (!root)
        return std::nullopt;
    ContentErrorResponse error;
    auto sys = root->Member("sys");
    if (sys)
        error.Id = StringMember(*sys, "id");
    error.RequestId = StringMember(*root, "requestId");
    // Either text alone is enough; `type` and `message` are not looked at.
    if (error.Id.empty() && error.RequestId.empty())
        return std::nullopt;
    return error;
}

std::string ContentErrorResponse::Describe(long status, std::string_view body)
{
    auto text = "HTTP status " + std::to_string(status);
    auto error = Read(body);
    if (!error)
        return text;
    if (!error->Id.empty())
        text += ", service error " + error->Id;
    if (!error->RequestId.empty())
        text += ", request id " + error->RequestId;
    return text;
}

}
