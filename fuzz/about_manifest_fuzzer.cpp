// The about-manifest parse on arbitrary response bodies: never crashes, and what it accepts can be
// applied to a model and logged.

#include "content/about_manifest_parse.h"
#include "content/content_model.h"
#include "fuzz/fuzz_support.h"

using namespace orvane;

ORVANE_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    auto parsed = AboutManifestParse::Parse(std::string(fuzz::Bytes(data, size)));
    if (!parsed) {
        fuzz::Check(!parsed.Failure().Text().empty(), "a refused manifest names its reason");
        return 0;
    }
    fuzz::Check(parsed->AboutEntries >= 0, "entry count is not negative");
    fuzz::Check(!parsed->About || parsed->AboutEntries > 0, "an about section comes from an about entry");
    parsed->WriteParseLog();
    ContentModel model;
    bool hadAbout = parsed->About.has_value();
    std::move(*parsed).ApplyTo(model);
    fuzz::Check(model.AboutContent().has_value() == hadAbout, "the about section reaches the model");
    return 0;
}
