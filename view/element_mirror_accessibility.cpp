#include "view/element_mirror.h"
#include "view/element_mirror_item.h"

#include "view/element_parts.h"
#include "view/rich_text_markup.h"
#include "view/style_table.h"
#include "platform/core/input_router.h"
#include "platform/core/ui_tree.h"

#include <QAccessible>
#include <QQuickItem>
#include <QVariantMap>

#include <algorithm>

// The accessibility half of the mirror: what a screen reader finds for each element (its role,
// name, value and rectangle) and for each link of a rich label, and what follows its requests.

namespace orvane {

namespace {

// A label inside a button is said as the button's name, not as a text of its own.
bool InsideButton(const Element& element)
{
    for (auto* up = &element; up; up = up->Parent())
        if (up->GetButton())
            return true;
    return false;
}

std::string VisibleText(const TextLabel& label, const RichText& parsed)
{
    return label.RichText() ? parsed.VisibleText() : label.Text();
}

}

void ElementMirror::_SyncAccessibility(_Mirror& mirror)
{
    auto& element = *mirror.element;
    int role = QAccessible::NoRole;
    std::string name;
    auto* text = element.GetText();
    if (auto* button = element.GetButton()) {
        role = QAccessible::Button;
        name = button->AccessibleName();
        if (name.empty() && text)
            name = VisibleText(*text, mirror.richText);
        if (name.empty())
            name = element.Name();
    } else if (auto* slider = element.GetSlider()) {
        role = QAccessible::Slider;
        name = slider->AccessibleName().empty() ? element.Name() : slider->AccessibleName();
    } else if (text && mirror.label && !InsideButton(element)) {
        name = VisibleText(*text, mirror.richText);
        if (!name.empty())
            role = mirror.look->heading ? QAccessible::Heading : QAccessible::StaticText;
    }
    if (role == QAccessible::NoRole && !mirror.accessible)
        return;
    if (!mirror.accessible) {
        mirror.accessible = _Parts.Create(PartKind::Accessible, *mirror.item);
        if (!mirror.accessible)
            return;
        mirror.accessible->setProperty("stage", QVariant::fromValue(&_Stage));
        std::weak_ptr<bool> alive = _Alive;
        new AccessibleRelay(*mirror.accessible,
            AccessibleRelay::Handlers {
                .press = [this, alive, &element] {
                    if (!alive.lock())
                        return;
                    _Input.AccessiblePress(element);
                    _AfterAccessibleRequest();
                },
                // The link's own label takes the tap at a point of the link, even where the link
                // is scrolled under the navigation bar.
                // The mirror is looked up again: the element's items may have been given back since.
                .pressLink = [this, alive, &element](int link) {
                    if (!alive.lock())
                        return;
                    auto owner = _Mirrors.find(&element);
                    if (owner == _Mirrors.end() || link < 0 || static_cast<std::size_t>(link) >= owner->second->linkPoints.size())
                        return;
                    auto world = element.Rect().WorldRect();
                    auto point = owner->second->linkPoints[static_cast<std::size_t>(link)];
                    _Input.AccessiblePress(element, { world.x + static_cast<float>(point.x()), world.y + static_cast<float>(point.y()) });
                    _AfterAccessibleRequest();
                },
                .setValue = [this, alive, &element](double value) {
                    if (!alive.lock())
                        return;
                    _Input.AccessibleSetValue(element, static_cast<float>(value));
                    _AfterAccessibleRequest();
                },
            });
    }
    if (Changed(mirror.accessibility, std::optional(std::make_pair(role, name)))) {
        mirror.accessible->setProperty("role", role);
        mirror.accessible->setProperty("name", QString::fromStdString(name));
    }
    if (auto* slider = element.GetSlider()) {
        auto value = std::make_tuple(slider->Value(), slider->MinValue(), slider->MaxValue());
        if (Changed(mirror.accessibleValue, std::optional(value))) {
            mirror.accessible->setProperty("minimumValue", std::get<1>(value));
            mirror.accessible->setProperty("maximumValue", std::get<2>(value));
            mirror.accessible->setProperty("stepSize", (std::get<2>(value) - std::get<1>(value)) / 20);
            mirror.accessible->setProperty("shownValue", std::get<0>(value));
            mirror.accessible->setProperty("value", std::get<0>(value));
        }
    }
    if (text && mirror.label)
        _SyncAccessibleLinks(mirror);
}

void ElementMirror::_AfterAccessibleRequest()
{
    if (AfterAccessibleRequest)
        AfterAccessibleRequest();
}

// The rectangles and press points a reader gets are those of the drawn text; a link that wraps gets
// the box around all its lines.
void ElementMirror::_SyncAccessibleLinks(_Mirror& mirror)
{
    auto* label = mirror.label;
    const auto& drawn = _DrawnLinks(mirror);
    if (!Changed(mirror.accessibleLinksFor, mirror.linksMeasuredFor))
        return;
    const auto& links = mirror.richText.Links();
    std::vector<QRectF> boxes(links.size());
    mirror.linkPoints.assign(links.size(), QPointF());
    for (std::size_t i = 0; i < drawn.size() && i < links.size(); ++i) {
        if (!drawn[i].Drawn())
            continue;
        boxes[i] = label->mapRectToItem(mirror.item, drawn[i].box);
        mirror.linkPoints[i] = label->mapToItem(mirror.item, drawn[i].point);
    }
    QVariantList areas;
    for (std::size_t i = 0; i < links.size(); ++i) {
        if (boxes[i].isNull())
            continue; // not drawn (clipped away): nothing a reader could reach
        std::string name;
        for (const auto& run : mirror.richText.Runs())
            if (run.Link == static_cast<int>(i))
                name += run.Text;
        QVariantMap area;
        area["name"] = QString::fromStdString(name.empty() ? links[i].Id : name);
        area["x"] = boxes[i].x();
        area["y"] = boxes[i].y();
        area["width"] = boxes[i].width();
        area["height"] = boxes[i].height();
        area["link"] = static_cast<int>(i);
        areas.push_back(area);
    }
    mirror.accessible->setProperty("links", areas);
}

}
