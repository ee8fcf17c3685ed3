/*
 * Opens a manifest body as a JSON document with an object at its root, and holds checks that
 * report a wrong kind or range together with the path to it. Both Open overloads end in
 * OpenDocument and differ only in how the text is parsed.
 */
#include "content/manifest_reading.h"

#include <iterator>

namespace orvane {

namespace {

JsonResult<ManifestReading::Response> OpenDocument(JsonResult<JsonDocument> document)
{
    if (!document)
        return std::move(document).Failure();
    auto root = document->Root();
    if (!root)
        return std::move(root).Failure();
    if (auto status = ManifestReading::ExpectKind(*root, JsonKind::Object, "response"); !status)
        return std::move(status).Failure();
    // The document travels with its root, which reads from it.
    return ManifestReading::Response { std::move(*document), *root };
}

}

JsonResult<ManifestReading::Response> ManifestReading::Open(std::string_view body)
{
    return OpenDocument(JsonDocument::Parse(body));
}

// The body has to outlive the Response, which may read straight from it.
JsonResult<ManifestReading::Response> ManifestReading::Open(const std::string& body)
{
    return OpenDocument(JsonDocument::ParseInPlace(body));
}

JsonFailure ManifestReading::OutOfRange(std::int64_t number, std::initializer_list<std::string_view> path)
{
    JsonFailure failure { JsonError::NotAnInteger, {}, "integer out of range: " + std::to_string(number) };
    // Goes from the innermost name outwards, as each Within adds an outer step: for sys and
    // revision, revision goes on first.
    for (auto name = std::rbegin(path); name != std::rend(path); ++name)
        failure = std::move(failure).Within(*name);
    return failure;
}

// Malformed text, a missing member and a wrong type all give nothing, without a reason.
std::optional<std::string> ManifestReading::RawStringAt(std::string_view text, std::initializer_list<std::string_view> path)
{
    auto document = JsonDocument::Parse(text);
    if (!document)
        return std::nullopt;
    auto root = document->Root();
    if (!root)
        return std::nullopt;
    auto found = root->RawStringAt(path);
    if (!found)
        return std::nullopt;
    // Copied because the document it was found in ends with this call.
    return std::string(*found);
}

JsonStatus ManifestReading::ExpectKind(JsonValue& value, JsonKind kind, std::string_view name)
{
    auto found = value.Kind();
    if (!found)
        return std::move(found).Failure().Within(name);
    if (*found != kind)
        return JsonFailure { JsonError::WrongType, std::string(name),
            "expected " + std::string(JsonKindName(kind)) + ", found " + std::string(JsonKindName(*found)) };
    return {};
}

JsonStatus ManifestReading::_Within(JsonStatus status, std::string_view name)
{
    if (status)
        return status;
    return std::move(status).Failure().Within(name);
}

}
