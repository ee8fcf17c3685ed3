#pragma once

#include <QImage>
#include <QQuickItem>

namespace orvane {

// Draws one picture (a core texture or a bundled picture, wrapped in a QImage that shares its
// pixels and keeps them alive) straight into the scene graph, stretched over the item or fitted
// into it and centred: no image address, no image provider and no pixmap cache between the
// picture and its scene-graph texture. The item takes its parent's size. A new picture becomes a
// new texture at the next render; the same one keeps the texture it has.
class PictureItem final : public QQuickItem {
    Q_OBJECT
public:
    explicit PictureItem(QQuickItem* parent);
    ~PictureItem() override;

    // Shows `picture` from the next render on; a null image shows nothing. A picture with the same
    // pixels as the one shown (cacheKey) is not made into a texture again.
    void SetPicture(QImage picture);
    const QImage& Picture() const { return _Picture; }
    // Fitted inside the item, keeping its shape, rather than stretched over it.
    void SetPreserveAspect(bool preserve);
    bool PreserveAspect() const { return _PreserveAspect; }
    // Where the picture is drawn, in the item's coordinates: the whole item, or the fitted part.
    QRectF PaintedRect() const;

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;

private:
    void _FollowParentSize();

    // Written on the main thread, read on the render thread while the main thread is blocked in
    // the scene graph's sync.
    QImage _Picture;
    bool _PreserveAspect = false;
    bool _PictureChanged = false;
};

}
