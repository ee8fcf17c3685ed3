#pragma once

// The Qt items of one mirrored element, shared by the mirror's drawing and its accessibility half.
// Private to the mirror's sources.

#include "view/element_mirror.h"
#include "view/label_links.h"
#include "platform/core/input_router.h"
#include "platform/core/rich_text.h"

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace orvane {

class PictureItem;
class VideoSurfaceItem;

// Stores `value` in `cache`; true when it differed, so only changes reach Qt.
template <typename T>
bool Changed(T& cache, const T& value)
{
    if (cache == value)
        return false;
    cache = value;
    return true;
}

struct ElementMirror::_Mirror {
    Element* element = nullptr;
    QQuickItem* item = nullptr;
    QQuickItem* background = nullptr;
    QQuickItem* picture = nullptr;
    PictureItem* pictureItem = nullptr; // inside the picture part
    VideoSurfaceItem* video = nullptr;
    QQuickItem* label = nullptr;
    QQuickItem* slider = nullptr;
    QQuickItem* accessible = nullptr;
    QQuickItem* buttonState = nullptr;

    std::optional<std::string> style;
    const StyleLook* look = nullptr;
    bool lookChanged = false;

    // What was last given to the items, so only changes reach Qt.
    std::optional<QRectF> geometry;
    std::optional<Vec2> size; // the frame's size, which stretching children follow
    // The part of a scroll content's frame whose children keep items: its top (in the content's
    // own units) and height.
    std::optional<std::pair<float, float>> nearArea;
    std::optional<qreal> rotation;
    std::optional<qreal> opacity;
    std::optional<bool> visible;
    std::optional<bool> clip;
    std::shared_ptr<const Texture> texture; // kept alive while it is drawn
    std::shared_ptr<const VideoFrame> frame; // likewise
    // The texture or bundled picture drawn and its tint's colour, and whether it gave a picture.
    std::optional<std::tuple<std::shared_ptr<const Texture>, std::string, QColor>> pictureDrawn;
    bool hasPicture = false;
    std::optional<std::tuple<bool, bool, float, float>> pictureState;
    std::optional<QColor> barColor;
    std::optional<std::pair<std::string, bool>> labelText;
    std::optional<QColor> labelColor;
    RichText richText;
    std::optional<float> sliderFraction;
    std::optional<std::pair<int, std::string>> accessibility;
    std::optional<std::tuple<float, float, float>> accessibleValue;
    // The label's links as drawn (label coordinates), and the text and size they were measured in.
    std::optional<std::pair<std::string, QSizeF>> linksMeasuredFor;
    std::vector<DrawnLink> drawnLinks;
    // The measurement the screen reader's links were last given from.
    std::optional<std::pair<std::string, QSizeF>> accessibleLinksFor;
    std::vector<QPointF> linkPoints; // a point on each link, in the element's layout units
    // The keyboard's ring around a link: the part, and where it was last put (none: hidden).
    QQuickItem* linkRing = nullptr;
    std::optional<std::optional<QRectF>> linkRingPlace;
    std::optional<std::pair<PointerState, bool>> pointerAndFocus;
};

}
