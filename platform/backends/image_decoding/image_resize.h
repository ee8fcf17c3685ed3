#pragma once

#include "platform/core/image_size.h"
#include "platform/core/texture.h"

#include <cstdint>
#include <memory>
#include <span>

namespace orvane {

// Which part of a picture a place shows and at what size: for Fill the centred part of the place's
// proportions, for Within the whole picture.
struct PlaceGeometry {
    int cropX = 0;
    int cropY = 0;
    int cropWidth = 0;
    int cropHeight = 0;
    PixelSize out;

    // Scales the crop to a picture decoded at `decoded` instead of `source` pixels.
    PlaceGeometry ScaledTo(PixelSize source, PixelSize decoded) const;
};

PlaceGeometry GeometryFor(PixelSize source, const ImageSize& place);

// Crops RGBA pixels (stride width * 4) and resamples the crop to geometry.out with an area filter:
// every output pixel is the coverage-weighted mean of the source pixels under it, colours weighted
// by their alpha so transparent pixels lend no colour to their neighbours. Null if the buffer is
// short or the geometry lies outside it.
std::shared_ptr<const Texture> ResampleArea(
    std::span<const std::uint8_t> pixels, PixelSize size, const PlaceGeometry& geometry);

}
