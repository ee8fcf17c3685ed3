// The label tag parser: never crashes, and its runs, visible text, character count and link table
// agree with one another, since the view lays out the runs and hit-tests links by character.

#include "fuzz/fuzz_support.h"
#include "platform/core/rich_text.h"
#include "platform/core/utf8.h"

#include <string>

using namespace orvane;

ORVANE_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    auto label = RichText::Parse(fuzz::Bytes(data, size));
    // Characters are counted over the visible text, so a tag between the two halves of a broken
    // UTF-8 sequence joins them into one character. Labels only ever get valid UTF-8 (the manifests
    // are checked on reading, and unescaping writes UTF-8), so counts are compared for that alone.
    bool valid = fuzz::IsUtf8(fuzz::Bytes(data, size));
    std::string joined;
    std::size_t next = 0;
    for (const auto& run : label.Runs()) {
        fuzz::Check(run.Begin == next, "runs follow one another");
        if (valid)
            fuzz::Check(run.Length == Utf8::CountCharacters(run.Text), "a run's length counts its text");
        fuzz::Check(run.Link >= -1 && run.Link < static_cast<int>(label.Links().size()), "a run's link is in the table");
        joined += run.Text;
        next += run.Length;
    }
    fuzz::Check(joined == label.VisibleText(), "the runs make the visible text");
    fuzz::Check(next == label.CharacterCount(), "the runs cover every character");
    if (valid)
        fuzz::Check(Utf8::CountCharacters(label.VisibleText()) == label.CharacterCount(), "the count counts the text");
    for (std::size_t i = 0; i < label.Links().size(); ++i) {
        for (const auto& range : label.Links()[i].Ranges) {
            fuzz::Check(range.Length > 0 && range.Begin + range.Length <= label.CharacterCount(),
                "a link range lies within the text");
            fuzz::Check(label.FindLink(range.Begin) == static_cast<int>(i), "a range's first character finds its link");
        }
    }
    fuzz::Check(label.FindLink(label.CharacterCount()) == -1, "nothing is linked past the end");
    return 0;
}
