#pragma once

#include <QQuickItem>

#include <cstdint>
#include <memory>

class QSGTexture;

namespace orvane {

class VideoFrame;

// Draws a media player's pictures, fitted into the item and centred, straight into the scene
// graph: no image address, no image provider and no pixmap cache between the frame and its
// texture. On the OpenGL back-end one texture per picture size is kept and each new picture is
// written into it; elsewhere each picture becomes a texture of its own. On Qt Quick's software
// renderer that texture is a pixmap that shares the frame's pixels (an opaque format the screen
// uses, so nothing is converted or copied), and only the video's rectangle is painted again.
class VideoSurfaceItem final : public QQuickItem {
    Q_OBJECT
public:
    explicit VideoSurfaceItem(QQuickItem* parent);
    ~VideoSurfaceItem() override;

    // Shows `frame` from the next render on; an empty frame shows nothing.
    void SetFrame(std::shared_ptr<const VideoFrame> frame);

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;
    void releaseResources() override;

private:
    void _FollowParentSize();
    QSGTexture* _TextureFor(const VideoFrame& frame);

    // Written on the main thread, read on the render thread while the main thread is blocked in
    // the scene graph's sync.
    std::shared_ptr<const VideoFrame> _Frame;
    std::uint64_t _DrawnSerial = 0;
    // Render thread only.
    bool _WritesInPlace = false;
    struct GlTexture;
    std::unique_ptr<GlTexture> _Gl;
};

}
