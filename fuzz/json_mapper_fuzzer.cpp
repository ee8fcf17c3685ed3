// The JSON document reader and the object mapper, through the records the app maps: a record the
// mapper reads must write out as JSON that maps back to the same record, since the versions file
// and the cached sections are written by the mapper and read back on the next start.

#include "content/record_json.h"
#include "fuzz/fuzz_support.h"

#include <vector>

using namespace orvane;

ORVANE_FUZZ_INIT

namespace {

template <class T>
void RoundTrip(std::string_view text)
{
    auto mapped = JsonMapper::Map<T>(text);
    if (!mapped) {
        fuzz::Check(!mapped.Failure().Text().empty(), "a refused mapping names its reason");
        return;
    }
    auto written = JsonMapper::Write(*mapped);
    auto back = JsonMapper::Map<T>(written);
    fuzz::Check(back.Ok(), "a written record maps again");
    fuzz::Check(*back == *mapped, "a written record maps back to itself");
}

template <class T>
void RoundTripArray(std::string_view text)
{
    auto mapped = JsonMapper::MapArray<T>(text);
    if (!mapped)
        return;
    auto written = JsonMapper::WriteArray(*mapped);
    auto back = JsonMapper::MapArray<T>(written);
    fuzz::Check(back.Ok(), "written records map again");
    fuzz::Check(*back == *mapped, "written records map back to themselves");
}

// Walks a whole document through the reader's own calls, as the manifest readers do.
void Walk(JsonValue value, int depth)
{
    auto kind = value.Kind();
    if (!kind || depth > 64)
        return;
    switch (*kind) {
    case JsonKind::Object:
        (void)value.ForEachMember([depth](std::string_view, JsonValue& member) { Walk(member, depth + 1); });
        break;
    case JsonKind::Array:
        (void)value.Count();
        (void)value.ForEachElement([depth](JsonValue& element, std::size_t) { Walk(element, depth + 1); });
        break;
    case JsonKind::String:
        (void)value.String();
        break;
    case JsonKind::Number:
        (void)value.NumberText();
        break;
    case JsonKind::Boolean:
        (void)value.Boolean();
        break;
    case JsonKind::Null:
        break;
    }
}

}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    std::string_view text = fuzz::Bytes(data, size);
    RoundTrip<AboutModel>(text);
    RoundTrip<CreditsModel>(text);
    RoundTrip<FilmModel>(text);
    RoundTripArray<ImageVersionData>(text);

    auto document = JsonDocument::Parse(text);
    if (!document)
        return 0;
    if (auto root = document->Root())
        Walk(*root, 0);
    (void)document->Finish();
    return 0;
}
