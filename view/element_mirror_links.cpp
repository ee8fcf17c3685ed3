/*
 * Turns the measured layout of a rich label into link places for lookups and into the ring around
 * the focused link. Both uses share one measurement, cached in the label's mirror and kept in
 * label coordinates. A lookup maps it to the stage on each call, while the ring is a child of the
 * label and takes it unmapped. Links and their measurements are matched by index.
 */
#include "view/element_mirror.h"
#include "view/element_mirror_item.h"
#include "view/element_parts.h"
#include "view/style_table.h"

#include "platform/core/element.h"
#include "platform/core/text_label.h"

#include <QQuickItem>

#include <algorithm>

// The links of a rich label as the keyboard reaches them: their places from the label's drawn
// layout, and the ring around the focused one.
namespace orvane {

namespace {

// The ring stands clear of the letters, as a button's does of its box.
constexpr qreal RING_GAP = 10;

}

// The label and its text must exist; callers check both first. The reference points into the
// mirror's cache, so a later measurement replaces what it shows.
const std::vector<DrawnLink>& ElementMirror::_DrawnLinks(_Mirror& mirror)
{
    auto* label = mirror.label;
    auto key = std::make_pair(mirror.element->GetText()->Text(), label->size());
    if (Changed(mirror.linksMeasuredFor, std::optional(key)))
        mirror.drawnLinks = MeasureDrawnLinks(*label, mirror.richText, mirror.look->fontPixelSize);
    return mirror.drawnLinks;
}

std::vector<LinkArea> ElementMirror::_LinkAreas(const Element& element, Rect visible)
{
    // Runs before the search below, as bringing the layout up to date may add or remove mirrors.
    if (BeforeLookup)
        BeforeLookup();
    auto it = _Mirrors.find(&element);
    if (it == _Mirrors.end() || !it->second->label || !element.ActiveInHierarchy() || !element.GetText() || !element.GetText()->RichText())
        return {};
    auto& mirror = *it->second;
    const auto& drawn = _DrawnLinks(mirror);
    const auto& links = mirror.richText.Links();
    std::vector<LinkArea> areas;
    for (std::size_t i = 0; i < drawn.size() && i < links.size(); ++i) {
        if (!drawn[i].Drawn())
            continue;
        auto place = mirror.label->mapRectToItem(&_Stage, drawn[i].firstLine);
        LinkArea area { links[i].Id, { static_cast<float>(place.x()), static_cast<float>(place.y()), static_cast<float>(place.width()),
                                         static_cast<float>(place.height()) } };
        // The centre of the link's first line decides, so a link partly scrolled out still counts
        // while that point is inside.
        if (visible.Contains(area.Area.Center()))
            areas.push_back(std::move(area));
    }
    // Places at (200, 50), (10, 80) and (20, 50) come out as (20, 50), (200, 50), (10, 80).
    std::stable_sort(areas.begin(), areas.end(), [](const LinkArea& a, const LinkArea& b) {
        return a.Area.y != b.Area.y ? a.Area.y < b.Area.y : a.Area.x < b.Area.x;
    });
    return areas;
}

void ElementMirror::_SyncLinkFocus(_Mirror& mirror)
{
    auto* text = mirror.element->GetText();
    if (!text || !mirror.label)
        return;
    std::optional<QRectF> place;
    if (const auto& focused = text->FocusedLink()) {
        const auto& links = mirror.richText.Links();
        const auto& drawn = _DrawnLinks(mirror);
        // A focused link that is not in the text, or not drawn, leaves `place` empty, which hides
        // the ring.
        auto found = std::find_if(links.begin(), links.end(), [&](const RichTextLink& link) { return link.Id == focused->Id; });
        auto index = static_cast<std::size_t>(found - links.begin());
        // A first line at (40, 100) sized 200 by 30 gives a ring at (30, 90) sized 220 by 50.
        if (found != links.end() && index < drawn.size() && drawn[index].Drawn())
            place = drawn[index].firstLine.adjusted(-RING_GAP, -RING_GAP, RING_GAP, RING_GAP);
    }
    // The outer optional is empty until the first call, the inner one when no ring is wanted, so
    // "never set" and "hidden" stay distinct.
    if (!Changed(mirror.linkRingPlace, std::optional<std::optional<QRectF>>(place)))
        return;
    // Most labels never hold the focus: their ring is made the first time one does.
    if (!mirror.linkRing && !place)
        return;
    if (!mirror.linkRing)
        mirror.linkRing = _Parts.Create(PartKind::LinkRing, *mirror.label);
    if (!mirror.linkRing)
        return;
    mirror.linkRing->setVisible(place.has_value());
    if (place) {
        mirror.linkRing->setPosition(place->topLeft());
        mirror.linkRing->setSize(place->size());
    }
}

}
