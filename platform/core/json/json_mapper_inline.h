/*
 * Turns JSON into C++ records and back, driven by the FIELDS tuple of JsonRecord<T>. Map and
 * MapArray hand a value to the Read overloads, which recurse through records, optionals and
 * vectors; the Write overloads mirror that recursion and append to one string. The text forms
 * parse first, map the root while the document is alive, and call Finish only afterwards. A
 * failure stops the walk and travels back up, with records and vectors adding the member name or
 * index it passed through.
 */
#pragma once

// Template definitions of the object mapper of platform/core/json/json.h; included by it, not on its own.

#include "platform/core/json/json.h"

namespace orvane {

// Fills `target` in place: a null, or a member missing from the JSON, leaves the old value
// standing, and a failure halfway keeps the fields already read.
template <JsonMappable T>
JsonStatus JsonMapper::Read(JsonValue& value, T& target)
{
    auto isNull = _IsNullOr(value, JsonKind::Object);
    if (!isNull)
        return std::move(isNull).Failure();
    if (*isNull)
        return {};
    return value.ForEachMember([&target](std::string_view name, JsonValue& member) -> JsonStatus {
        JsonStatus status;
        bool matched = false;
        // Tries the fields in order and stops at the first whose name matches. A member that
        // matches none leaves `status` a success and is skipped; a name that comes twice is read
        // twice into the same field.
        std::apply(
            [&](const auto&... field) {
                (void)((!matched && NamesMatch(name, field.Name)
                           ? (matched = true, status = Read(member, target.*(field.Pointer)), true)
                           : false)
                    || ...);
            },
            JsonRecord<T>::FIELDS);
        if (!status)
            return std::move(status).Failure().Within(name);
        return status;
    });
}

template <class T>
JsonStatus JsonMapper::Read(JsonValue& value, std::optional<T>& target)
{
    // Null has to be settled before the inner Read: the record and vector overloads take null as
    // success, which would leave an engaged, default `item` here.
    if (value.IsNull()) {
        target.reset();
        return {};
    }
    T item {};
    auto status = Read(value, item);
    if (!status)
        return status;
    target = std::move(item);
    return {};
}

template <class T>
JsonStatus JsonMapper::Read(JsonValue& value, std::vector<T>& target)
{
    auto isNull = _IsNullOr(value, JsonKind::Array);
    if (!isNull)
        return std::move(isNull).Failure();
    if (*isNull)
        return {};
    // Elements gather in a separate vector, so a failure at any index leaves `target` as it was,
    // and success replaces its contents instead of appending.
    std::vector<T> items;
    auto status = value.ForEachElement([&items](JsonValue& element, std::size_t index) -> JsonStatus {
        // A fresh item for each element keeps values from leaking into the next. A null record
        // element still adds a default record, so positions match the JSON array.
        T item {};
        auto read = Read(element, item);
        if (!read)
            return std::move(read).Failure().Within(index);
        items.push_back(std::move(item));
        return {};
    });
    if (!status)
        return status;
    target = std::move(items);
    return {};
}

template <class T, class ReadRoot>
JsonResult<T> JsonMapper::_MapText(std::string_view text, ReadRoot read)
{
    auto document = JsonDocument::Parse(text);
    if (!document)
        return std::move(document).Failure();
    auto root = document->Root();
    if (!root)
        return std::move(root).Failure();
    JsonResult<T> mapped = read(*root);
    if (!mapped)
        return mapped;
    // A root that mapped well is still refused if the document fails to finish.
    auto finished = document->Finish();
    if (!finished)
        return std::move(finished).Failure();
    return mapped;
}

template <JsonMappable T>
JsonResult<T> JsonMapper::Map(JsonValue value)
{
    T record {};
    auto status = Read(value, record);
    if (!status)
        return std::move(status).Failure();
    return record;
}

template <JsonMappable T>
JsonResult<T> JsonMapper::Map(std::string_view text)
{
    return _MapText<T>(text, [](JsonValue& root) { return Map<T>(root); });
}

// Stricter than Read on a vector: null is refused here, where Read would accept it and the caller
// would get an empty list.
template <JsonMappable T>
JsonResult<std::vector<T>> JsonMapper::MapArray(JsonValue value)
{
    auto kind = value.Kind();
    if (!kind)
        return std::move(kind).Failure();
    if (*kind != JsonKind::Array)
        return JsonFailure { JsonError::WrongType, {},
            std::string("expected an array, found ") + std::string(JsonKindName(*kind)) };
    std::vector<T> records;
    auto status = Read(value, records);
    if (!status)
        return std::move(status).Failure();
    return records;
}

template <JsonMappable T>
JsonResult<std::vector<T>> JsonMapper::MapArray(std::string_view text)
{
    return _MapText<std::vector<T>>(text, [](JsonValue& root) { return MapArray<T>(root); });
}

template <JsonMappable T>
void JsonMapper::Write(std::string& out, const T& record)
{
    out += '{';
    bool first = true;
    // Fields are written in FIELDS order, each but the first preceded by a comma; a record without
    // fields gives {}.
    std::apply(
        [&](const auto&... field) {
            ((out += first ? "" : ",", first = false, Write(out, field.Name), out += ':',
                 Write(out, record.*(field.Pointer))),
                ...);
        },
        JsonRecord<T>::FIELDS);
    out += '}';
}

// The member's name is already written by now, so an empty optional needs a value: null, which
// Read turns back into an empty optional.
template <class T>
void JsonMapper::Write(std::string& out, const std::optional<T>& value)
{
    if (value)
        Write(out, *value);
    else
        out += "null";
}

template <class T>
void JsonMapper::Write(std::string& out, const std::vector<T>& values)
{
    out += '[';
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0)
            out += ',';
        Write(out, values[i]);
    }
    out += ']';
}

template <JsonMappable T>
std::string JsonMapper::Write(const T& record)
{
    std::string out;
    Write(out, record);
    return out;
}

template <JsonMappable T>
std::string JsonMapper::WriteArray(const std::vector<T>& records)
{
    std::string out;
    Write(out, records);
    return out;
}

}
