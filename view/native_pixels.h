#pragma once

// A picture in the pixel layout Qt draws without converting it: B, G, R, A bytes with the colour
// premultiplied by alpha (QImage's ARGB32_Premultiplied on a little-endian machine), marked opaque
// (RGB32) when every alpha is 255. Made without any Qt type, so a worker thread can make it before
// the application exists; Qt would otherwise convert a large picture at its first frame, on a
// pool of threads it starts for that.

#include <cstdint>
#include <memory>
#include <vector>

namespace orvane {

class Texture;

struct NativePixels {
    int width = 0;
    int height = 0;
    bool opaque = true;
    std::vector<std::uint8_t> bytes; // rows top to bottom, width * 4 bytes each

    int Stride() const { return width * 4; }
};

// The texture's straight RGBA pixels, premultiplied and reordered.
std::shared_ptr<const NativePixels> ToNativePixels(const Texture& texture);

}
