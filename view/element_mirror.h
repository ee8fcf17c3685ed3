#pragma once

#include "platform/core/geometry.h"
#include "platform/core/rich_text.h"
#include "platform/core/text_label.h"

#include <QRectF>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class QQuickItem;

namespace orvane {

class Element;
class ElementParts;
class ImageLibrary;
class InputRouter;
class MediaPlayer;
class Texture;
class VideoFrame;
struct DrawnLink;
class UiTree;
struct StyleLook;

// The Qt items that mirror a UI tree, one plain item per element nested like the tree, with the
// parts (background, picture, label, slider, accessibility) its facades call for. Items are made
// when an element is first shown; the children of a scroll view's content have them only while
// they are near its view. A sync walks only the elements that changed since the last one, and a
// scroll moves the content's item alone. Everything is in layout units; the stage the mirror
// draws into scales them to the window.
class ElementMirror {
public:
    // A screen reader's presses and values go to `input`, the one input path, as a finger's do.
    ElementMirror(UiTree& tree, InputRouter& input, QQuickItem& stage, ElementParts& parts, std::shared_ptr<ImageLibrary> images);
    ~ElementMirror();
    ElementMirror(const ElementMirror&) = delete;
    ElementMirror& operator=(const ElementMirror&) = delete;

    // Brings every shown element's items up to its facades.
    void Sync();
    // Draws `player`'s current picture in `element` (the video surface), fitted into its frame.
    // The player must outlive every later Sync.
    void AttachVideo(const Element& element, MediaPlayer& player);
    // Brings only the video surfaces up to their players' pictures, which change without the
    // tree; true when one changed.
    bool SyncVideo();

    QQuickItem* ItemFor(const Element& element) const;
    QQuickItem* LabelFor(const Element& element) const;
    // The link identifier under a point (layout units) of a rich label, from its drawn layout.
    std::optional<std::string> LinkAt(const Element& element, Vec2 point) const;
    std::uint64_t ItemsCreated() const { return _ItemsCreated; }
    // The elements that have items now.
    std::size_t ElementsMirrored() const { return _Mirrors.size(); }
    // The elements whose facades the last Sync read; those it only passed through are not counted.
    std::uint64_t ElementsSynced() const { return _ElementsSynced; }

    // Called before a link is looked up, so the layout is the tree's current one.
    std::function<void()> BeforeLookup;
    // Called after a screen reader's request (a press, a link, a value) reached the tree.
    std::function<void()> AfterAccessibleRequest;

private:
    struct _Mirror;

    // How much of an element a walk looks at: everything below it (it is new, or shown again), or
    // its own frame because its parent moved or changed size.
    struct _Walk {
        bool everything = false;
        bool parentMoved = false;
    };
    void _SyncElement(Element& element, QQuickItem& parentItem, const Rect& parentWorld, _Walk walk);
    // Where the children of a scroll view's content keep their items (screen layout units), given
    // the content's frame and its view's; none for any other element, whose children all keep theirs.
    // Gives back the items of `element` and everything below it; they are made again when shown.
    void _Release(const Element& element);
    void _Forget(const Element& element);
    _Mirror& _MirrorFor(Element& element, QQuickItem& parentItem);
    void _PlaceAmongSiblings(const Element& element, QQuickItem& item);
    void _SyncGeometry(_Mirror& mirror, const Rect& world, const Rect& parentWorld);
    void _SyncBackground(_Mirror& mirror);
    void _SyncPicture(_Mirror& mirror);
    bool _SyncVideoFrame(_Mirror& mirror, MediaPlayer& player);
    void _SyncLabel(_Mirror& mirror);
    void _SyncSlider(_Mirror& mirror);
    void _SyncAccessibility(_Mirror& mirror);
    void _SyncAccessibleLinks(_Mirror& mirror);
    void _AfterAccessibleRequest();
    // A button's pressed and hover shades and its focus ring, as the input router marks them.
    void _SyncButtonState(_Mirror& mirror);
    // The label's links as drawn, measured again when its text or size changed.
    const std::vector<DrawnLink>& _DrawnLinks(_Mirror& mirror);
    // The links of `element`'s label drawn inside `visible` (layout units), in reading order.
    std::vector<LinkArea> _LinkAreas(const Element& element, Rect visible);
    // The ring around the link the keyboard's focus is on.
    void _SyncLinkFocus(_Mirror& mirror);

    UiTree& _Tree;
    InputRouter& _Input;
    QQuickItem& _Stage;
    ElementParts& _Parts;
    std::shared_ptr<ImageLibrary> _Images;
    std::unordered_map<const Element*, std::unique_ptr<_Mirror>> _Mirrors;
    // The video surfaces and the players whose pictures they draw.
    std::unordered_map<const Element*, MediaPlayer*> _Videos;
    std::uint64_t _ItemsCreated = 0;
    std::uint64_t _ElementsSynced = 0;
    // The tree's revision the items were last brought up to: only later changes are walked.
    std::uint64_t _SyncedRevision = 0;
    std::optional<Vec2> _Screen;
    // Link locators installed in labels outlive the mirror; they check this first.
    std::shared_ptr<bool> _Alive = std::make_shared<bool>(true);
};

}
