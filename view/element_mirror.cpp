#include "view/element_mirror.h"
#include "view/element_mirror_item.h"

#include "view/element_parts.h"
#include "view/image_library.h"
#include "view/picture_item.h"
#include "view/rich_text_markup.h"
#include "view/style_table.h"
#include "view/video_surface_item.h"
#include "platform/core/input_router.h"
#include "platform/kinds/media_player.h"
#include "platform/core/texture.h"
#include "platform/core/scroll_view.h"
#include "platform/core/ui_tree.h"

#include <QColor>
#include <QFont>
#include <QQuickItem>

#include <algorithm>

namespace orvane {

namespace {

// QQuickText's enums, as integers its properties take.
constexpr int TEXT_PLAIN = 0;
constexpr int TEXT_RICH = 1;
constexpr int WRAP_NONE = 0;
constexpr int WRAP_WORDS = 4; // words, or anywhere when a word does not fit

// Buttons that do not take taps are drawn faded, as the toolkit's buttons show it.
constexpr qreal DISABLED_OPACITY = 0.5;
// A held button sinks a little under the finger.
constexpr qreal PRESSED_SCALE = 0.96;

QColor ToQColor(const Color& color) { return QColor::fromRgbF(color.r, color.g, color.b, color.a); }



}


ElementMirror::ElementMirror(UiTree& tree, InputRouter& input, QQuickItem& stage, ElementParts& parts, std::shared_ptr<ImageLibrary> images)
    : _Tree(tree)
    , _Input(input)
    , _Stage(stage)
    , _Parts(parts)
    , _Images(std::move(images))
{
}

// The callbacks given to labels and accessible parts hold weak pointers to this flag and test them
// before they touch the mirror, in case they are called after it is gone.
ElementMirror::~ElementMirror() { *_Alive = false; }

void ElementMirror::Sync()
{
    auto screen = _Tree.ScreenSize();
    // A new screen size may move anything; the first sync makes everything.
    bool everything = Changed(_Screen, std::optional<Vec2>(screen));
    _ElementsSynced = 0;
    _SyncElement(_Tree.Root(), _Stage, Rect { 0, 0, screen.x, screen.y }, { .everything = everything });
    _SyncedRevision = _Tree.Revision();
    // A video surface whose element did not change still shows its player's newest picture.
    SyncVideo();
}

ElementMirror::_Mirror& ElementMirror::_MirrorFor(Element& element, QQuickItem& parentItem)
{
    auto& slot = _Mirrors[&element];
    if (!slot) {
        slot = std::make_unique<_Mirror>();
        slot->element = &element;
        slot->item = new QQuickItem();
        slot->item->setParent(&parentItem);
        slot->item->setParentItem(&parentItem);
        slot->item->setObjectName(QString::fromStdString(element.Path()));
        _PlaceAmongSiblings(element, *slot->item);
        ++_ItemsCreated;
    }
    return *slot;
}

void ElementMirror::_SyncElement(Element& element, QQuickItem& parentItem, const Rect& parentWorld, _Walk walk)
{
    auto existing = _Mirrors.find(&element);
    if (!element.ActiveSelf()) {
        // Hidden subtrees are not walked; their items are made when they are first shown.
        if (existing != _Mirrors.end() && Changed(existing->second->visible, std::optional<bool>(false)))
            existing->second->item->setVisible(false);
        return;
    }
    auto& mirror = _MirrorFor(element, parentItem);
    // A subtree shown again, or made anew, may have changed in any part while it was not drawn.
    if (Changed(mirror.visible, std::optional<bool>(true))) {
        mirror.item->setVisible(true);
        walk.everything = true;
    }
    bool changedItself = element.ChangeSerial() > _SyncedRevision;
    auto world = element.Rect().WorldRectIn(parentWorld);
    // The facades are read only when they changed, or when the frame may have moved with the parent.
    bool moved = false;
    if (walk.everything || walk.parentMoved || changedItself) {
        ++_ElementsSynced;
        mirror.lookChanged = Changed(mirror.style, std::optional<std::string>(element.Style()));
        if (mirror.lookChanged)
            mirror.look = &StyleTable::Look(element.Style());
        bool resized = Changed(mirror.size, std::optional<Vec2>(Vec2 { world.width, world.height }));
        _SyncGeometry(mirror, world, parentWorld);
        _SyncBackground(mirror);
        _SyncPicture(mirror);
        _SyncLabel(mirror);
        _SyncSlider(mirror);
        _SyncAccessibility(mirror);
        _SyncButtonState(mirror);
        _SyncLinkFocus(mirror);
        // Children stretch with their parent's size; a scroll view's content moves with its position.
        moved = resized || changedItself;
    }
    // Extension point: a swipe pager's pages are child elements placed by the pager model, so they
    // need nothing more here; a look of their own goes in the style table under "pager".

    // A scroll view's content keeps items only for the children near its view, so the items and
    // the scene graph stay the same size however long the content is.
    auto near = ScrollView::NearArea(element, world, parentWorld);
    bool nearMoved = near && Changed(mirror.nearArea, std::optional(std::make_pair(near->y - world.y, near->height)));
    _Walk inner { .everything = walk.everything, .parentMoved = moved };
    for (auto* child : element.Children()) {
        if (!inner.everything && !moved && !nearMoved && child->SubtreeSerial() <= _SyncedRevision)
            continue;
        if (near) {
            auto place = child->Rect().WorldRectIn(world);
            if (place.y + place.height < near->y || place.y > near->y + near->height) {
                _Release(*child);
                continue;
            }
        }
        _SyncElement(*child, *mirror.item, world, inner);
    }
}

// Qt places an item relative to its parent, while the core gives world rectangles, so the parent's
// origin is subtracted: world x 120 under a parent at 100 becomes 20.
void ElementMirror::_SyncGeometry(_Mirror& mirror, const Rect& world, const Rect& parentWorld)
{
    auto& element = *mirror.element;
    // A scroll view's content already stands where the scroll position puts it.
    QRectF local(world.x - parentWorld.x, world.y - parentWorld.y, world.width, world.height);
    if (Changed(mirror.geometry, std::optional<QRectF>(local))) {
        mirror.item->setPosition(local.topLeft());
        mirror.item->setSize(local.size());
    }
    // The core's degrees turn anticlockwise on screen; Qt's turn clockwise.
    if (Changed(mirror.rotation, std::optional<qreal>(-element.Rect().Rotation())))
        mirror.item->setRotation(*mirror.rotation);

    // Qt multiplies opacity down the item tree, so only the element's own share is set here. A
    // panel at 0.8 with a disabled button gives 0.8 * 0.5 = 0.4.
    qreal opacity = element.GetPanel() ? element.GetPanel()->Alpha() : 1.0;
    if (auto* button = element.GetButton(); button && !button->Interactable())
        opacity *= DISABLED_OPACITY;
    if (Changed(mirror.opacity, std::optional<qreal>(opacity)))
        mirror.item->setOpacity(opacity);
    // Only scroll views clip, so content scrolled out of them does not show over their neighbours.
    if (Changed(mirror.clip, std::optional<bool>(element.GetScroll() != nullptr)))
        mirror.item->setClip(*mirror.clip);
}

void ElementMirror::_SyncBackground(_Mirror& mirror)
{
    // All values below come from the style, so without a change of look there is nothing to write.
    if (!mirror.lookChanged)
        return;
    const auto& look = *mirror.look;
    // A border alone is enough to be drawn, even around a transparent fill.
    bool drawn = look.background.alpha() > 0 || look.borderWidth > 0;
    // Only a background that was never made can be skipped; an existing one goes on, so that it
    // gets hidden when the new style draws none.
    if (!mirror.background && !drawn)
        return;
    if (!mirror.background)
        mirror.background = _Parts.Create(PartKind::Background, *mirror.item);
    if (!mirror.background)
        return;
    mirror.background->setVisible(drawn);
    mirror.background->setProperty("color", look.background);
    mirror.background->setProperty("radius", look.radius);
    mirror.background->setProperty("borderColor", look.border);
    mirror.background->setProperty("borderWidth", look.borderWidth);
}

void ElementMirror::_SyncPicture(_Mirror& mirror)
{
    auto& element = *mirror.element;
    auto* image = element.GetImage();
    auto* fill = element.GetFill();
    if (auto video = _Videos.find(&element); video != _Videos.end()) {
        _SyncVideoFrame(mirror, *video->second);
        return;
    }
    if (!image && !fill)
        return;
    // A plain picture needs no QML: its picture item stands in the element's item, where the part
    // would. Fills and tint bars take the picture part, which draws the bar; an element keeps the
    // kind it was first shown with.
    if (!mirror.picture && !mirror.pictureItem) {
        if (image && !fill && !mirror.look->tintBar) {
            mirror.pictureItem = new PictureItem(mirror.item);
            mirror.pictureItem->setZ(ElementParts::ZOf(PartKind::Picture));
        } else if (!(mirror.picture = _Parts.Create(PartKind::Picture, *mirror.item))) {
            return;
        }
    }

    Color tint;
    if (image) {
        tint = image->Tint();
        mirror.texture = image->TextureRef();
    }
    // What is drawn, and the tint it is drawn in: only a change of either makes a new picture.
    auto picture = std::make_tuple(mirror.texture, image && !mirror.texture ? image->Source() : std::string(),
        image ? ToQColor(Color { tint.r, tint.g, tint.b, 1 }) : QColor());
    if (Changed(mirror.pictureDrawn, std::optional(picture))) {
        if (!mirror.pictureItem && image && mirror.picture)
            if (auto* holder = mirror.picture->findChild<QQuickItem*>(QStringLiteral("picture")))
                mirror.pictureItem = new PictureItem(holder);
        QImage drawn = !image ? QImage()
            : mirror.texture  ? ImageLibrary::ForTexture(mirror.texture, tint)
                              : _Images->ForSource(image->Source(), tint);
        mirror.hasPicture = !drawn.isNull();
        if (mirror.pictureItem)
            mirror.pictureItem->SetPicture(std::move(drawn));
        if (mirror.picture)
            mirror.picture->setProperty("hasPicture", mirror.hasPicture);
    }

    // A tint bar is an image without a picture drawn as a full bar of its tint.
    bool tintBar = image && !fill && !mirror.hasPicture && mirror.look->tintBar;
    auto state = std::make_tuple(image && image->PreserveAspect(), fill != nullptr || tintBar, fill ? fill->FillAmount() : 1.0f, tint.a);
    bool stateChanged = Changed(mirror.pictureState, std::optional(state));
    QColor barColor = tintBar ? ToQColor(tint) : mirror.look->fillColor;
    bool barChanged = Changed(mirror.barColor, std::optional(barColor));
    if (stateChanged || barChanged || mirror.lookChanged) {
        if (mirror.pictureItem)
            mirror.pictureItem->SetPreserveAspect(std::get<0>(state));
        if (!mirror.picture) {
            mirror.pictureItem->setOpacity(std::get<3>(state));
            return;
        }
        mirror.picture->setProperty("filled", std::get<1>(state));
        mirror.picture->setProperty("fillAmount", std::get<2>(state));
        mirror.picture->setProperty("pictureOpacity", std::get<3>(state));
        mirror.picture->setProperty("barColor", barColor);
        mirror.picture->setProperty("barRadius", mirror.look->radius);
    }
}

// The player is kept by address, so it must live as long as it is attached. A second call for the
// same element replaces the player.
void ElementMirror::AttachVideo(const Element& element, MediaPlayer& player) { _Videos[&element] = &player; }

// Returns whether any item got a new frame. Elements that no Sync has shown yet have no mirror and
// are passed over, as are those inside an inactive parent.
bool ElementMirror::SyncVideo()
{
    bool changed = false;
    for (auto [element, player] : _Videos) {
        auto it = _Mirrors.find(element);
        // The |= has no short circuit, so each visible video is refreshed even after an earlier
        // one has changed.
        if (it != _Mirrors.end() && element->ActiveInHierarchy())
            changed |= _SyncVideoFrame(*it->second, *player);
    }
    return changed;
}

bool ElementMirror::_SyncVideoFrame(_Mirror& mirror, MediaPlayer& player)
{
    if (!mirror.video)
        mirror.video = new VideoSurfaceItem(mirror.item);
    auto frame = player.CurrentFrame();
    // The same object, or another one with the same serial, counts as the frame already shown. Two
    // nulls are equal too, so nothing happens before the first frame, while a null after a frame
    // is passed on to the item.
    if (frame == mirror.frame || (frame && mirror.frame && frame->Serial() == mirror.frame->Serial()))
        return false;
    mirror.frame = frame;
    mirror.video->SetFrame(frame);
    return true;
}

void ElementMirror::_SyncLabel(_Mirror& mirror)
{
    auto& element = *mirror.element;
    auto* label = element.GetText();
    if (!label)
        return;
    bool created = false;
    if (!mirror.label) {
        mirror.label = _Parts.Create(PartKind::Label, *mirror.item);
        if (!mirror.label)
            return;
        created = true;
        std::weak_ptr<bool> alive = _Alive;
        label->SetLinkLocator([this, alive, &element](Vec2 point) -> std::optional<std::string> {
            if (!alive.lock())
                return std::nullopt;
            return LinkAt(element, point);
        });
        label->SetLinkAreaLocator([this, alive, &element](Rect visible) -> std::vector<LinkArea> {
            if (!alive.lock())
                return {};
            return _LinkAreas(element, visible);
        });
    }
    const auto& look = *mirror.look;
    if (created || mirror.lookChanged) {
        QFont font(look.fontFamily);
        font.setPixelSize(std::max(1, static_cast<int>(look.fontPixelSize)));
        font.setWeight(static_cast<QFont::Weight>(look.fontWeight));
        font.setItalic(look.italic);
        mirror.label->setProperty("font", font);
        mirror.label->setProperty("linkColor", look.linkColor);
        mirror.label->setProperty("horizontalAlignment", static_cast<int>(look.horizontalAlignment));
        mirror.label->setProperty("verticalAlignment", static_cast<int>(look.verticalAlignment));
        mirror.label->setProperty("wrapMode", look.wrap ? WRAP_WORDS : WRAP_NONE);
        mirror.label->setProperty("inset", look.textInset);
        mirror.label->setProperty("lineHeight", look.lineHeight);
        mirror.label->setProperty("backing", look.textBacking);
    }
    // A colour the core sets on the label (an animated highlight) wins over the style's.
    auto colour = label->TextColor() ? ToQColor(*label->TextColor()) : look.textColor;
    if (Changed(mirror.labelColor, std::optional(colour)))
        mirror.label->setProperty("color", colour);
    auto text = std::make_pair(label->Text(), label->RichText());
    if (!Changed(mirror.labelText, std::optional(text)) && !mirror.lookChanged)
        return;
    if (text.second) {
        mirror.richText = RichText::Parse(text.first);
        mirror.label->setProperty("textFormat", TEXT_RICH);
        mirror.label->setProperty("text", RichTextMarkup::ToQtHtml(mirror.richText, look.linkColor));
    } else {
        mirror.richText = RichText();
        mirror.label->setProperty("textFormat", TEXT_PLAIN);
        mirror.label->setProperty("text", QString::fromStdString(text.first));
    }
}

void ElementMirror::_SyncSlider(_Mirror& mirror)
{
    auto* slider = mirror.element->GetSlider();
    if (!slider)
        return;
    if (!mirror.slider)
        mirror.slider = _Parts.Create(PartKind::Slider, *mirror.item);
    if (!mirror.slider)
        return;
    const auto& look = *mirror.look;
    if (mirror.lookChanged) {
        mirror.slider->setProperty("trackColor", look.trackColor);
        mirror.slider->setProperty("fillColor", look.fillColor);
        mirror.slider->setProperty("handleColor", look.handleColor);
    }
    // The handle's size follows the element's height, as the input router measures it.
    mirror.slider->setProperty("handleRadius", SliderGeometry::HandleRadius(mirror.element->Rect().WorldRect()));
    if (Changed(mirror.sliderFraction, std::optional(SliderGeometry::Fraction(*slider))))
        mirror.slider->setProperty("fraction", *mirror.sliderFraction);
    mirror.slider->setProperty("focused", slider->Focused());
}

void ElementMirror::_SyncButtonState(_Mirror& mirror)
{
    auto* button = mirror.element->GetButton();
    if (!button)
        return;
    auto state = std::make_pair(button->Pointer(), button->Focused());
    // Compared before the early returns, so the cache follows the button even while it has no part
    // of its own.
    bool changed = Changed(mirror.pointerAndFocus, std::optional(state));
    if (!changed && !mirror.lookChanged)
        return;
    // Most buttons are never held or focused: their part is made the first time one is.
    if (!mirror.buttonState && state == std::make_pair(PointerState::Rest, false))
        return;
    if (!mirror.buttonState)
        mirror.buttonState = _Parts.Create(PartKind::ButtonState, *mirror.item);
    if (!mirror.buttonState)
        return;
    mirror.buttonState->setProperty("pressed", state.first == PointerState::Pressed);
    mirror.buttonState->setProperty("hovered", state.first == PointerState::Hovered);
    mirror.buttonState->setProperty("focused", state.second);
    mirror.buttonState->setProperty("radius", mirror.look->radius);
    // The scale is set on the element's item, not on the state part, so the label and picture
    // inside sink with the button.
    mirror.item->setScale(state.first == PointerState::Pressed ? PRESSED_SCALE : 1.0);
}

// Null until a Sync has first met the element while it was shown.
QQuickItem* ElementMirror::ItemFor(const Element& element) const
{
    auto it = _Mirrors.find(&element);
    return it == _Mirrors.end() ? nullptr : it->second->item;
}

// Null also for an element that has an item but no label part.
QQuickItem* ElementMirror::LabelFor(const Element& element) const
{
    auto it = _Mirrors.find(&element);
    return it == _Mirrors.end() ? nullptr : it->second->label;
}

std::optional<std::string> ElementMirror::LinkAt(const Element& element, Vec2 point) const
{
    // The optional hook runs before the mirror is searched, so items it brings up to date are
    // already used by this lookup.
    if (BeforeLookup)
        BeforeLookup();
    auto it = _Mirrors.find(&element);
    // Hidden elements keep their label items, so being active is tested here; plain text has no
    // links to find.
    if (it == _Mirrors.end() || !it->second->label || !element.ActiveInHierarchy() || !element.GetText() || !element.GetText()->RichText())
        return std::nullopt;
    auto* label = it->second->label;
    // The point is in stage coordinates. Mapping it through the item tree accounts for the
    // position, rotation and scale of all items in between.
    auto local = label->mapFromItem(&_Stage, QPointF(point.x, point.y));
    if (!label->contains(local))
        return std::nullopt;
    QString href;
    QMetaObject::invokeMethod(label, "linkAt", Q_RETURN_ARG(QString, href), Q_ARG(qreal, local.x()), Q_ARG(qreal, local.y()));
    if (href.isEmpty())
        return std::nullopt;
    // The label knows only the hrefs of the generated HTML; the parsed text they were made from
    // turns them back into the core's link ids.
    return RichTextMarkup::LinkIdForHref(it->second->richText, href);
}

}
