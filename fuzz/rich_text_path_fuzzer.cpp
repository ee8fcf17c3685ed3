// The whole rich-text path, Markdown content text to label text, and the label parse of its
// result, as the credits module and the gallery sheet run them.

#include "content/content_utility.h"
#include "content/rich_text_converter.h"
#include "fuzz/fuzz_support.h"
#include "platform/core/rich_text.h"

using namespace orvane;

ORVANE_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    if (size > 64 * 1024)
        return 0;
    auto conversion = RichTextConverter::Convert(fuzz::Bytes(data, size));
    fuzz::Check(conversion.Text == ContentUtility::FormatHTMLCOntent(conversion.Html),
        "the label text is the rewritten HTML");
    auto label = RichText::Parse(conversion.Text);
    for (std::size_t i = 0; i <= label.CharacterCount(); ++i)
        (void)label.LinkIdAt(i);
    return 0;
}
