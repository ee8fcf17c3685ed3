// The readers of a content snapshot: its index, and the walk that finds a manifest's newest date.
// The input is an index, the byte 0x1E, then a manifest body. An index that reads must read back
// the same from its own text; neither reader may crash on any depth or length.

#include "content/content_snapshot.h"
#include "fuzz/fuzz_support.h"

#include <string>

using namespace orvane;

ORVANE_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    std::string_view input = fuzz::Bytes(data, size);
    auto cut = input.find('\x1e');
    auto indexText = input.substr(0, cut);
    auto manifest = cut == std::string_view::npos ? std::string_view() : input.substr(cut + 1);

    std::string problem;
    if (auto index = SnapshotIndex::Parse(indexText, problem)) {
        auto text = index->Serialise();
        auto again = SnapshotIndex::Parse(text, problem);
        fuzz::Check(again.has_value(), "a written index reads back");
        fuzz::Check(again->Serialise() == text, "an index reads back as it was written");
        fuzz::Check(text.size() <= SnapshotIndex::MAX_BYTES, "a read index fits its reader");
    } else {
        fuzz::Check(!problem.empty(), "a refused index names its reason");
    }
    (void)ContentSnapshot::NewestUpdatedAt(manifest);
    return 0;
}
