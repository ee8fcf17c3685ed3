#pragma once

#include <cstdint>
#include <string>

namespace orvane {

class Texture;

// Small valid PNG files made in memory (uncompressed deflate), for synthetic gallery images.
class PngImage {
public:
    // An RGB image of one colour with a diagonal stripe, so two images never decode alike by accident.
    static std::string Make(int width, int height, std::uint8_t red, std::uint8_t green, std::uint8_t blue);
    // The texture's RGBA pixels as a PNG (uncompressed, so quick to make and large).
    static std::string FromRgba(const Texture& texture);
};

}
