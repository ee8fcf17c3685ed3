// The unescape step: never crashes; a refusal points at a backslash; text without a backslash is
// kept as it is; valid UTF-8 stays valid UTF-8.

#include "content/unescape.h"
#include "fuzz/fuzz_support.h"
#include "platform/core/utf8.h"

using namespace orvane;

ORVANE_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    std::string_view text = fuzz::Bytes(data, size);
    auto result = Unescape::Apply(text);
    if (!result.Ok()) {
        fuzz::Check(result.FailureOffset < text.size() && text[result.FailureOffset] == '\\',
            "a refusal points at a backslash");
        fuzz::Check(result.Text.empty(), "a refused text gives nothing");
        fuzz::Check(!UnescapeFailureText(*result.Failure).empty(), "a refusal has a text");
        return 0;
    }
    if (text.find('\\') == std::string_view::npos)
        fuzz::Check(result.Text == text, "text without a backslash is kept");
    if (fuzz::IsUtf8(text))
        fuzz::Check(fuzz::IsUtf8(result.Text), "valid UTF-8 stays valid");
    return 0;
}
