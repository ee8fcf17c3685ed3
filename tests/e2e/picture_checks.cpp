/*
 * Turns a region of a screenshot into a few luminance figures that a test can set limits on.
 * PixelRect maps an element's world rectangle to picture pixels, Measure reads those pixels once
 * into a histogram and two sums and derives the figures from them, and Describe puts the figures
 * into one line of text. Nothing is kept between calls.
 */
#include "tests/e2e/picture_checks.h"

#include "view/qt_view_impl.h"
#include "platform/core/ui.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace orvane {

namespace {

// The night sky behind every screen stays below this; pictures, buttons and texts rise above it.
constexpr int LIT_LUMINANCE = 90;
// A text stroke differs this much from the region's median.
constexpr int INK_CONTRAST = 80;

// The weights add up to 1000, so white gives exactly 255 and the result always fits a 256-bin
// histogram.
int Luminance(QRgb pixel) { return (qRed(pixel) * 299 + qGreen(pixel) * 587 + qBlue(pixel) * 114) / 1000; }

}

RegionFigures Measure(const QImage& source, QRect region)
{
    RegionFigures figures;
    // RGB32 stores one QRgb per pixel, which the cast of the scan lines below relies on.
    QImage image = source.convertToFormat(QImage::Format_RGB32);
    region = region.intersected(image.rect());
    // Leaves all figures at zero for a region outside the picture; going on would divide by zero
    // pixels.
    if (region.isEmpty())
        return figures;
    std::array<int, 256> histogram {};
    double sum = 0;
    double squares = 0;
    for (int y = region.top(); y <= region.bottom(); ++y) {
        auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = region.left(); x <= region.right(); ++x) {
            int luminance = Luminance(line[x]);
            ++histogram[luminance];
            sum += luminance;
            squares += double(luminance) * luminance;
        }
    }
    figures.pixels = region.width() * region.height();
    figures.mean = sum / figures.pixels;
    // Mean of the squares minus square of the mean. In a flat region rounding can push this just
    // below zero, and the root would then be NaN.
    figures.deviation = std::sqrt(std::max(0.0, squares / figures.pixels - figures.mean * figures.mean));
    int median = 0;
    // Walks up the bins until half of the pixels are seen. With 4 pixels at 20 and 6 at 200, bin
    // 20 brings 4, less than 5, so the walk ends at 200.
    for (int seen = 0; median < 255 && (seen += histogram[median]) < figures.pixels / 2;)
        ++median;
    int lit = 0;
    int ink = 0;
    for (int luminance = 0; luminance < 256; ++luminance) {
        if (luminance >= LIT_LUMINANCE)
            lit += histogram[luminance];
        // Counts both darker and brighter strokes. With the median at 200, the 4 pixels at 20 are
        // ink, a share of 0.4.
        if (std::abs(luminance - median) >= INK_CONTRAST)
            ink += histogram[luminance];
    }
    figures.litShare = double(lit) / figures.pixels;
    figures.inkShare = double(ink) / figures.pixels;
    return figures;
}

std::string Describe(const RegionFigures& figures)
{
    char text[160];
    std::snprintf(text, sizeof text, "%d px, mean %.1f, deviation %.1f, lit %.3f, ink %.3f", figures.pixels, figures.mean,
        figures.deviation, figures.litShare, figures.inkShare);
    return text;
}

QRect PixelRect(QtView& view, const QImage& image, const Element& element)
{
    auto rect = element.Rect().WorldRect();
    auto& impl = view.Internals();
    // The picture may be taken at another pixel ratio than the window's logical pixels.
    double scale = impl.window && impl.window->width() > 0 ? double(image.width()) / impl.window->width() : 1.0;
    QPointF topLeft = impl.ToWindow({ rect.x, rect.y }) * scale;
    QPointF bottomRight = impl.ToWindow({ rect.x + rect.width, rect.y + rect.height }) * scale;
    // The mapping may turn an axis round, so the corners are put in order first; aligning then
    // rounds outwards and keeps partly covered pixels.
    return QRectF(topLeft, bottomRight).normalized().toAlignedRect().intersected(image.rect());
}

}
