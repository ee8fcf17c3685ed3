// The WebP decoder on arbitrary bytes (see image_decoder_fuzz.h for what must hold).

#include "fuzz/image_decoder_fuzz.h"

using namespace orvane;

ORVANE_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    return fuzz::FuzzImageDecoder(data, size, ImageFormat::WebP,
        [](std::string_view bytes, const ImageDecodeLimits& limits) { return image_formats::DecodeWebP(bytes, limits, {}); });
}
