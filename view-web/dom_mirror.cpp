#include "view-web/dom_mirror.h"
#include "view-web/dom_mirror_box.h"

#include "platform/core/input_router.h"
#include "platform/core/texture.h"
#include "platform/core/scroll_view.h"
#include "platform/core/ui_tree.h"
#include "view-web/dom_text.h"
#include "view-web/site_pictures.h"

#include <algorithm>
#include <cstdio>
#include <tuple>
#include <vector>

using emscripten::val;

namespace orvane {

namespace {

val Document() { return val::global("document"); }

val Create(const char* tag, const char* className, val& parent)
{
    val node = Document().call<val>("createElement", std::string(tag));
    node.set("className", std::string(className));
    parent.call<void>("appendChild", node);
    return node;
}

std::string Px(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2fpx", value);
    return text;
}

std::string CssColour(const Color& colour)
{
    char text[64];
    std::snprintf(text, sizeof text, "rgba(%d,%d,%d,%.3f)", static_cast<int>(colour.r * 255 + 0.5f), static_cast<int>(colour.g * 255 + 0.5f),
        static_cast<int>(colour.b * 255 + 0.5f), colour.a);
    return text;
}

template <typename T>
bool Changed(std::optional<T>& cache, const T& value)
{
    if (cache == value)
        return false;
    cache = value;
    return true;
}

// A label inside a button is said as the button's name, not as a text of its own.
bool InsideButton(const Element& element)
{
    for (auto* up = &element; up; up = up->Parent())
        if (up->GetButton())
            return true;
    return false;
}

bool IsTintBar(const std::string& style) { return style == "nav-bar-line"; }

// The styles whose texts a reader announces as headings, with their level.
int HeadingLevel(const std::string& style)
{
    if (style == "title" || style == "detail-title")
        return 1;
    if (style == "heading" || style == "card-heading")
        return 2;
    if (style == "subheading")
        return 3;
    return 0;
}

}

DomMirror::DomMirror(UiTree& tree, val stage, const StageGeometry& geometry, std::string assetsBase)
    : _Tree(tree)
    , _Stage(std::move(stage))
    , _Geometry(geometry)
    , _AssetsBase(std::move(assetsBase))
{
}

DomMirror::~DomMirror() { *_Alive = false; }

void DomMirror::Sync()
{
    auto screen = _Tree.ScreenSize();
    // A new screen size may move anything; the first sync makes everything.
    bool everything = Changed(_Screen, screen);
    if (!everything && _Tree.Revision() == _SyncedRevision)
        return;
    _SyncElement(_Tree.Root(), _Stage, Rect { 0, 0, screen.x, screen.y }, { .everything = everything });
    _SyncedRevision = _Tree.Revision();
    _HideCovered();
    _Pixels.Trim();
}

// What a finger cannot reach, a reader does not find: a control or a text whose centre lies under a
// panel that blocks input, drawn above it (an overlay, a sheet), is hidden from readers. One pass
// from the top of the draw order, keeping the blocking panels met so far.
void DomMirror::_HideCovered()
{
    std::vector<const Element*> blocking;
    auto order = _Tree.DrawOrder();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        Element& element = **it;
        if (!element.ActiveInHierarchy())
            continue;
        auto found = _Boxes.find(&element);
        if (found != _Boxes.end() && (element.GetButton() || element.GetSlider() || element.GetText())) {
            auto centre = element.Rect().WorldRect().Center();
            bool covered = std::any_of(blocking.begin(), blocking.end(), [&](const Element* panel) {
                return !element.IsAncestorOf(*panel) && panel->Rect().WorldRect().Contains(centre);
            });
            auto& box = *found->second;
            if (Changed(box.covered, covered)) {
                if (covered)
                    box.node.call<void>("setAttribute", std::string("aria-hidden"), std::string("true"));
                else
                    box.node.call<void>("removeAttribute", std::string("aria-hidden"));
            }
        }
        if (element.GetPanel() && UiTree::PanelReach(element) != InputReach::PassesThrough)
            blocking.push_back(&element);
    }
}

void DomMirror::AttachVideo(const Element& element, val video)
{
    video.set("className", std::string("video"));
    _Videos.insert_or_assign(&element, video);
    if (auto found = _Boxes.find(&element); found != _Boxes.end())
        found->second->node.call<void>("appendChild", video);
}

DomMirror::_Box& DomMirror::_BoxFor(Element& element, val& parentBox)
{
    auto& slot = _Boxes[&element];
    if (!slot) {
        slot = std::make_unique<_Box>();
        slot->element = &element;
        slot->node = Document().call<val>("createElement", std::string("div"));
        slot->node.set("className", std::string("e"));
        slot->node.call<void>("setAttribute", std::string("data-path"), element.Path());
        _PlaceAmongSiblings(element, slot->node, parentBox);
        if (auto video = _Videos.find(&element); video != _Videos.end())
            slot->node.call<void>("appendChild", video->second);
        ++_BoxesCreated;
    }
    return *slot;
}

void DomMirror::_SyncElement(Element& element, val& parentBox, const Rect& parentWorld, _Walk walk)
{
    auto existing = _Boxes.find(&element);
    if (!element.ActiveSelf()) {
        // Hidden subtrees are not walked; their boxes are made when they are first shown.
        if (existing != _Boxes.end()) {
            existing->second->shown = false;
            _SyncClasses(*existing->second);
        }
        return;
    }
    auto& box = _BoxFor(element, parentBox);
    // A subtree shown again, or made anew, may have changed in any part while it was not drawn.
    if (Changed(box.shown, true))
        walk.everything = true;
    auto world = element.Rect().WorldRect();
    bool changedItself = element.ChangeSerial() > _SyncedRevision;
    bool resized = false;
    if (walk.everything || walk.parentMoved || changedItself) {
        resized = !box.frame || std::get<2>(*box.frame) != world.width || std::get<3>(*box.frame) != world.height;
        _SyncClasses(box);
        _SyncFrame(box, world, parentWorld);
        _SyncPicture(box);
        _SyncLabel(box);
        _SyncSlider(box);
        _SyncAccessibility(box);
    }
    // Children follow their parent's frame (a scroll view's position moves its content), but a
    // scroll view's content that only moved carries its children's boxes along in its own.
    auto near = ScrollView::NearArea(element, world, parentWorld);
    bool nearMoved = near && Changed(box.nearArea, std::make_pair(near->y - world.y, near->height));
    bool moved = resized || (changedItself && !near);
    _Walk inner { .everything = walk.everything, .parentMoved = moved };
    for (auto* child : element.Children()) {
        if (!inner.everything && !moved && !nearMoved && child->SubtreeSerial() <= _SyncedRevision)
            continue;
        if (near) {
            auto place = child->Rect().WorldRect();
            if (place.y + place.height < near->y || place.y > near->y + near->height) {
                _Release(*child);
                continue;
            }
        }
        _SyncElement(*child, box.node, world, inner);
    }
}

// The style's class, and the states the style sheet draws: hidden, clipping, faded (a button that
// takes no taps), held, under the mouse, focused by the keyboard.
void DomMirror::_SyncClasses(_Box& box)
{
    auto& element = *box.element;
    std::string classes = "e";
    if (!element.Style().empty())
        classes += " s-" + element.Style();
    if (!element.ActiveSelf())
        classes += " hidden";
    if (element.GetScroll())
        classes += " clip";
    if (auto* button = element.GetButton()) {
        if (!button->Interactable())
            classes += " faded";
        if (button->Pointer() == PointerState::Pressed)
            classes += " pressed";
        if (button->Pointer() == PointerState::Hovered)
            classes += " hovered";
        if (button->Focused())
            classes += " focused";
    }
    if (Changed(box.classes, classes))
        box.node.set("className", classes);
}

void DomMirror::_SyncFrame(_Box& box, const Rect& world, const Rect& parentWorld)
{
    auto& element = *box.element;
    // A scroll view's content already stands where the scroll position puts it.
    auto frame = std::make_tuple(world.x - parentWorld.x, world.y - parentWorld.y, world.width, world.height);
    if (Changed(box.frame, frame)) {
        val style = box.node["style"];
        style.set("left", Px(std::get<0>(frame)));
        style.set("top", Px(std::get<1>(frame)));
        style.set("width", Px(std::get<2>(frame)));
        style.set("height", Px(std::get<3>(frame)));
    }
    // The core's degrees turn anticlockwise on screen; CSS turns clockwise.
    std::string rotation;
    if (element.Rect().Rotation() != 0) {
        char text[32];
        std::snprintf(text, sizeof text, "%.3fdeg", -element.Rect().Rotation());
        rotation = text;
    }
    if (Changed(box.transform, rotation))
        box.node["style"].set("rotate", rotation);
    // A panel faded out altogether is out of a reader's way too.
    float opacity = element.GetPanel() ? element.GetPanel()->Alpha() : 1.0f;
    if (Changed(box.opacity, opacity)) {
        box.node["style"].set("opacity", opacity >= 1 ? std::string() : std::to_string(opacity));
        box.node["style"].set("visibility", opacity <= 0.001f ? std::string("hidden") : std::string());
    }
}

void DomMirror::_SyncPicture(_Box& box)
{
    auto& element = *box.element;
    auto* image = element.GetImage();
    auto* fill = element.GetFill();
    if (!image && !fill)
        return;
    if (fill) {
        if (box.bar.isUndefined())
            box.bar = Create("div", "bar", box.node);
        auto state = std::make_pair(fill->FillAmount(), std::string());
        if (Changed(box.barState, state))
            box.bar["style"].set("width", std::to_string(state.first * 100) + "%");
        return;
    }
    auto texture = image->TextureRef();
    std::string source = texture ? "texture" : image->Source();
    // An indicator line is an image without a picture, drawn as a plain bar in its tint (the core
    // animates the tint); any other image without a picture yet shows nothing.
    if (source.empty() && IsTintBar(element.Style())) {
        if (box.bar.isUndefined())
            box.bar = Create("div", "bar", box.node);
        auto state = std::make_pair(1.0f, CssColour(image->Tint()));
        if (Changed(box.barState, state)) {
            box.bar["style"].set("width", std::string("100%"));
            box.bar["style"].set("background", state.second);
        }
        return;
    }
    if (source.empty()) {
        if (!box.picture.isUndefined() && Changed(box.pictureSource, source))
            box.picture.call<void>("removeAttribute", std::string("src"));
        box.texture.reset();
        return;
    }
    if (box.picture.isUndefined()) {
        box.picture = Create("img", "pic", box.node);
        box.picture.set("alt", std::string());
        box.picture.set("draggable", false);
        box.picture.set("decoding", std::string("async"));
    }
    box.picture.set("className", std::string(image->PreserveAspect() ? "pic keep" : "pic"));
    box.picture["style"].set("opacity", std::to_string(image->Tint().a));
    if (texture) {
        if (texture != box.texture) {
            box.texture = texture;
            box.pictureSource.reset();
            _Pixels.Show(box.picture, texture);
        }
        return;
    }
    box.texture.reset();
    if (Changed(box.pictureSource, source))
        box.picture.set("src", SitePicture(_AssetsBase, source));
}

void DomMirror::_SyncLabel(_Box& box)
{
    auto& element = *box.element;
    auto* label = element.GetText();
    if (!label)
        return;
    if (box.label.isUndefined()) {
        // The label box aligns one inline body, in which the runs and links flow as text.
        box.label = Create("div", "t", box.node);
        box.labelBody = Create("span", "tb", box.label);
        std::weak_ptr<bool> alive = _Alive;
        auto* owner = &box;
        label->SetLinkLocator([this, alive, owner](Vec2 point) -> std::optional<std::string> {
            if (!alive.lock() || owner->richText.Links().empty())
                return std::nullopt;
            return DomText::LinkAt(owner->label, owner->richText, _Geometry.ToClient(point));
        });
    }
    // A colour the core sets on the label (an animated highlight) wins over the style's.
    std::string colour = label->TextColor() ? CssColour(*label->TextColor()) : std::string();
    if (Changed(box.labelColour, colour))
        box.label["style"].set("color", colour);
    auto text = std::make_pair(label->Text(), label->RichText());
    if (Changed(box.labelText, text))
        box.richText = DomText::Fill(box.labelBody, text.first, text.second);
}

void DomMirror::_SyncSlider(_Box& box)
{
    auto* slider = box.element->GetSlider();
    if (!slider)
        return;
    if (box.track.isUndefined()) {
        box.track = Create("div", "track", box.node);
        box.trackFill = Create("div", "fill", box.track);
        box.handle = Create("div", "handle", box.node);
    }
    // The handle travels between its own radius from either end, as the input router measures it.
    auto rect = box.element->Rect().WorldRect();
    float radius = SliderGeometry::HandleRadius(rect);
    auto state = std::make_tuple(SliderGeometry::Fraction(*slider), radius, rect.width);
    if (!Changed(box.sliderState, state))
        return;
    float centre = radius + std::get<0>(state) * (rect.width - 2 * radius);
    box.trackFill["style"].set("width", Px(centre));
    box.handle["style"].set("left", Px(centre));
    box.handle["style"].set("width", Px(2 * radius));
    box.handle["style"].set("height", Px(2 * radius));
}

// Buttons and sliders are controls with their role and name; texts outside buttons are read as
// they are drawn, the titles as headings.
void DomMirror::_SyncAccessibility(_Box& box)
{
    auto& element = *box.element;
    std::string role;
    std::string name;
    int level = 0;
    auto* text = element.GetText();
    if (auto* button = element.GetButton()) {
        role = "button";
        name = button->AccessibleName();
        if (name.empty() && text)
            name = text->RichText() ? box.richText.VisibleText() : text->Text();
        if (name.empty())
            name = element.Name();
    } else if (auto* slider = element.GetSlider()) {
        role = "slider";
        name = slider->AccessibleName().empty() ? element.Name() : slider->AccessibleName();
    } else if (text && !InsideButton(element) && (level = HeadingLevel(element.Style())) > 0) {
        role = "heading";
    }
    bool disabled = element.GetButton() && !element.GetButton()->Interactable();
    if (Changed(box.accessibility, std::make_tuple(role, name, level, disabled))) {
        auto set = [](val& node, const char* attribute, const std::string& value) {
            if (value.empty())
                node.call<void>("removeAttribute", std::string(attribute));
            else
                node.call<void>("setAttribute", std::string(attribute), value);
        };
        // A heading is the label's own text: the element's children (a subtitle) are not part of it.
        bool heading = role == "heading";
        set(box.node, "role", heading ? std::string() : role);
        set(box.node, "aria-label", name);
        set(box.node, "aria-disabled", element.GetButton() ? (disabled ? "true" : "false") : "");
        if (!box.label.isUndefined()) {
            set(box.label, "role", heading ? role : std::string());
            set(box.label, "aria-level", heading ? std::to_string(level) : std::string());
            // A label inside a button is part of the button's name, not a text of its own.
            set(box.label, "aria-hidden", InsideButton(element) ? "true" : "");
        }
    }
    if (auto* slider = element.GetSlider()) {
        auto value = std::make_tuple(slider->Value(), slider->MinValue(), slider->MaxValue());
        if (Changed(box.accessibleValue, value)) {
            box.node.call<void>("setAttribute", std::string("aria-valuenow"), std::get<0>(value));
            box.node.call<void>("setAttribute", std::string("aria-valuemin"), std::get<1>(value));
            box.node.call<void>("setAttribute", std::string("aria-valuemax"), std::get<2>(value));
        }
    }
}

}
