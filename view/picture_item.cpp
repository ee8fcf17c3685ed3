/*
 * Holds a picture and turns it into a scene graph image node when the window renders. The setters
 * only store a value and call update(); updatePaintNode later builds, refreshes or drops the node.
 * _PictureChanged carries the need for a new texture from one to the other.
 */
#include "view/picture_item.h"

#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>

#include <utility>

namespace orvane {

PictureItem::PictureItem(QQuickItem* parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents, true);
    // Needs a non-null parent: its size is read here, and its later changes are followed by the
    // connections below.
    _FollowParentSize();
    connect(parent, &QQuickItem::widthChanged, this, &PictureItem::_FollowParentSize);
    connect(parent, &QQuickItem::heightChanged, this, &PictureItem::_FollowParentSize);
}

PictureItem::~PictureItem() = default;

void PictureItem::_FollowParentSize() { setSize(parentItem()->size()); }

void PictureItem::SetPicture(QImage picture)
{
    if (picture.cacheKey() == _Picture.cacheKey() && picture.isNull() == _Picture.isNull())
        return;
    _Picture = std::move(picture);
    _PictureChanged = true;
    update();
}

void PictureItem::SetPreserveAspect(bool preserve)
{
    if (_PreserveAspect == preserve)
        return;
    _PreserveAspect = preserve;
    update();
}

QRectF PictureItem::PaintedRect() const
{
    const QRectF bounds = boundingRect();
    if (!_PreserveAspect || _Picture.isNull() || bounds.isEmpty())
        return bounds;
    // A 200x100 picture in a 100x100 item scales to 100x50 and is placed at (0, 25).
    const QSizeF size = QSizeF(_Picture.size()).scaled(bounds.size(), Qt::KeepAspectRatio);
    return QRectF(bounds.center() - QPointF(size.width() / 2, size.height() / 2), size);
}

QSGNode* PictureItem::updatePaintNode(QSGNode* old, UpdatePaintNodeData*)
{
    auto* node = static_cast<QSGImageNode*>(old);
    if (_Picture.isNull() || width() <= 0 || height() <= 0) {
        // The node owns its texture, so both go together.
        delete node;
        return nullptr;
    }
    if (!node) {
        node = window()->createImageNode();
        node->setOwnsTexture(true);
        node->setFiltering(QSGTexture::Linear);
        // A new node has no texture, so one is made even when the picture is unchanged, as after
        // the item's size was zero for a while.
        _PictureChanged = true;
    }
    if (_PictureChanged) {
        // Mipmaps keep a large picture drawn small (a page's picture in a cell) free of shimmer.
        QSGTexture* texture = window()->createTextureFromImage(_Picture, QQuickWindow::TextureHasMipmaps);
        node->setTexture(texture);
        node->setMipmapFiltering(texture && texture->hasMipmaps() ? QSGTexture::Linear : QSGTexture::None);
        node->setSourceRect(QRectF(QPointF(0, 0), QSizeF(_Picture.size())));
        _PictureChanged = false;
    }
    // Set on each pass, since a resize or an aspect change arrives without a new picture.
    node->setRect(PaintedRect());
    return node;
}

}
