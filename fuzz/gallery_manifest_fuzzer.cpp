// The gallery-manifest parse on arbitrary response bodies: never crashes, a refusal names its
// reason, and what it accepts can be logged and applied to a model.

#include "content/content_model.h"
#include "content/gallery_manifest_parse.h"
#include "fuzz/fuzz_support.h"

using namespace orvane;

ORVANE_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    auto parsed = GalleryManifestParse::Parse(std::string(fuzz::Bytes(data, size)));
    if (!parsed) {
        fuzz::Check(!parsed.Failure().Text().empty(), "a refused manifest names its reason");
        return 0;
    }
    parsed->WriteParseLog();
    std::size_t items = parsed->Items.size();
    std::size_t assets = parsed->Assets.size();
    ContentModel model;
    std::move(*parsed).ApplyTo(model);
    fuzz::Check(model.GalleryItems().size() == items && model.AssetData().size() == assets,
        "the model holds the parsed items and assets");
    return 0;
}
