/*
 * A picture is cropped and scaled to a requested size by averaging the source pixels under each
 * output pixel. GeometryFor picks the crop and the output size, and ScaledTo carries that crop
 * over to a copy decoded at another scale. ResampleArea checks the geometry against the buffer,
 * has SpansFor work out the weights for columns and rows separately, then runs a horizontal and a
 * vertical pass, which costs far less than weighing a full rectangle per pixel.
 */
#include "platform/backends/image_decoding/image_resize.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace orvane {

namespace {

// The source pixels under one output pixel along one axis, with how much of each it covers.
struct Span {
    int first = 0;
    std::vector<float> weights;
};

// Each source pixel weighs as much as its covered share. Five pixels into two give a step of 2.5:
// the first output takes pixels 0, 1 and 2 with 1, 1 and 0.5, which become 0.4, 0.4 and 0.2 so
// that they add up to 1.
std::vector<Span> SpansFor(int cropStart, int cropLength, int outLength)
{
    std::vector<Span> spans(static_cast<std::size_t>(outLength));
    const double step = double(cropLength) / outLength;
    for (int o = 0; o < outLength; ++o) {
        double from = cropStart + o * step;
        double to = cropStart + (o + 1) * step;
        // Enlarging: an output pixel narrower than a source pixel still takes one whole source pixel.
        if (to - from < 1.0) {
            // Two pixels into four: the second output spans 0.5 to 1, its centre 0.75 picks pixel
            // 0, and the row comes out as 0, 0, 1, 1.
            const double centre = (from + to) / 2;
            from = std::floor(centre);
            to = from + 1;
        }
        Span& span = spans[std::size_t(o)];
        span.first = int(std::floor(from));
        // The end is exclusive: a span ending at exactly 4.0 has pixel 3 as its last.
        const int last = std::max(span.first, int(std::ceil(to)) - 1);
        double total = 0;
        for (int s = span.first; s <= last; ++s) {
            const double covered = std::min(to, double(s + 1)) - std::max(from, double(s));
            span.weights.push_back(float(std::max(covered, 0.0)));
            total += std::max(covered, 0.0);
        }
        for (auto& weight : span.weights)
            weight = float(weight / total);
    }
    return spans;
}

}

// The output size stays as it is; only the crop is converted. From 4000 wide to 1000, a crop at
// 500 of width 3000 becomes 125 and 750.
PlaceGeometry PlaceGeometry::ScaledTo(PixelSize source, PixelSize decoded) const
{
    PlaceGeometry scaled = *this;
    const double sx = double(decoded.width) / source.width;
    const double sy = double(decoded.height) / source.height;
    // Rounded down so that a crop starting inside the source leaves at least one decoded pixel,
    // which the clamp's upper bound needs.
    scaled.cropX = int(std::floor(cropX * sx));
    scaled.cropY = int(std::floor(cropY * sy));
    scaled.cropWidth = std::clamp(int(std::lround(cropWidth * sx)), 1, decoded.width - scaled.cropX);
    scaled.cropHeight = std::clamp(int(std::lround(cropHeight * sy)), 1, decoded.height - scaled.cropY);
    return scaled;
}

PlaceGeometry GeometryFor(PixelSize source, const ImageSize& place)
{
    PlaceGeometry geometry;
    geometry.out = SizeInPlace(source, place);
    geometry.cropWidth = source.width;
    geometry.cropHeight = source.height;
    if (place.fit == ImageFit::Fill && place.width > 0 && place.height > 0) {
        // The widest part of the place's proportions that the picture holds, about its centre.
        const double placeAspect = double(place.width) / place.height;
        // A 400x300 picture for a 100x100 place is too wide, so the crop is 300 wide and starts at
        // 50; a 300x400 one is cut in height instead.
        if (double(source.width) / source.height > placeAspect)
            geometry.cropWidth = std::clamp(int(std::lround(source.height * placeAspect)), 1, source.width);
        else
            geometry.cropHeight = std::clamp(int(std::lround(source.width / placeAspect)), 1, source.height);
        geometry.cropX = (source.width - geometry.cropWidth) / 2;
        geometry.cropY = (source.height - geometry.cropHeight) / 2;
    }
    return geometry;
}

std::shared_ptr<const Texture> ResampleArea(
    std::span<const std::uint8_t> pixels, PixelSize size, const PlaceGeometry& geometry)
{
    const auto& out = geometry.out;
    if (size.width <= 0 || size.height <= 0 || out.width <= 0 || out.height <= 0)
        return nullptr;
    if (pixels.size() < std::size_t(size.width) * std::size_t(size.height) * Texture::BYTES_PER_PIXEL)
        return nullptr;
    if (geometry.cropX < 0 || geometry.cropY < 0 || geometry.cropWidth <= 0 || geometry.cropHeight <= 0
        || geometry.cropX + geometry.cropWidth > size.width || geometry.cropY + geometry.cropHeight > size.height)
        return nullptr;

    const auto columns = SpansFor(geometry.cropX, geometry.cropWidth, out.width);
    const auto rows = SpansFor(geometry.cropY, geometry.cropHeight, out.height);
    const std::size_t stride = std::size_t(size.width) * Texture::BYTES_PER_PIXEL;

    // Horizontal pass over the rows the crop needs, premultiplied, into floats.
    const int firstRow = rows.front().first;
    const int lastRow = std::min(size.height - 1, rows.back().first + int(rows.back().weights.size()) - 1);
    const std::size_t rowCount = std::size_t(lastRow - firstRow + 1);
    // Holds just the rows under the crop, already at the output width, so the vertical pass counts
    // its rows from firstRow.
    std::vector<float> across(rowCount * std::size_t(out.width) * 4);
    for (std::size_t r = 0; r < rowCount; ++r) {
        const std::uint8_t* line = pixels.data() + (std::size_t(firstRow) + r) * stride;
        float* target = &across[r * std::size_t(out.width) * 4];
        for (int x = 0; x < out.width; ++x) {
            const Span& span = columns[std::size_t(x)];
            float sum[4] = { 0, 0, 0, 0 };
            for (std::size_t i = 0; i < span.weights.size(); ++i) {
                // Rounding can push a span's end just past the edge, so the index is held at the
                // last column.
                const int s = std::min(span.first + int(i), size.width - 1);
                const std::uint8_t* p = line + std::size_t(s) * 4;
                // Weighting colour by alpha keeps the hidden colour of transparent pixels out:
                // opaque red and fully transparent green, half each, sum to alpha 127.5 and come
                // out as pure red with alpha 128.
                const float alpha = p[3] * span.weights[i];
                sum[0] += p[0] * alpha;
                sum[1] += p[1] * alpha;
                sum[2] += p[2] * alpha;
                sum[3] += alpha;
            }
            std::copy(sum, sum + 4, target + std::size_t(x) * 4);
        }
    }

    std::vector<std::uint8_t> result(std::size_t(out.width) * std::size_t(out.height) * Texture::BYTES_PER_PIXEL);
    for (int y = 0; y < out.height; ++y) {
        const Span& span = rows[std::size_t(y)];
        for (int x = 0; x < out.width; ++x) {
            float sum[4] = { 0, 0, 0, 0 };
            for (std::size_t i = 0; i < span.weights.size(); ++i) {
                const int r = std::min(span.first + int(i), lastRow) - firstRow;
                const float* p = &across[(std::size_t(r) * std::size_t(out.width) + std::size_t(x)) * 4];
                for (int c = 0; c < 4; ++c)
                    sum[c] += p[c] * span.weights[i];
            }
            std::uint8_t* q = &result[(std::size_t(y) * std::size_t(out.width) + std::size_t(x)) * 4];
            // Dividing by alpha undoes the premultiplying; where it is zero there is no colour to
            // recover, and the pixel becomes all zeros.
            const float alpha = sum[3];
            for (int c = 0; c < 3; ++c)
                q[c] = alpha > 0 ? std::uint8_t(std::clamp(std::lround(sum[c] / alpha), 0L, 255L)) : 0;
            q[3] = std::uint8_t(std::clamp(std::lround(alpha), 0L, 255L));
        }
    }
    return Texture::FromRgba(out.width, out.height, std::move(result));
}

}
