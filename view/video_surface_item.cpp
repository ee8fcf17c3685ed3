#include "view/video_surface_item.h"

#include "platform/kinds/media_player.h"
#include "view/image_library.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QRunnable>
#include <QSGSimpleTextureNode>
#include <QSGTexture>
#include <QtQuick/qsgtexture_platform.h>

#include <utility>

namespace orvane {

// One OpenGL texture of the pictures' size, written in place for each picture, and the scene
// graph's wrapper of it. Freed by the scene graph's own clean-up, on the render thread.
struct VideoSurfaceItem::GlTexture {
    QOpenGLContext* context = nullptr;
    GLuint id = 0;
    QSize size;
    std::unique_ptr<QSGTexture> texture;

    ~GlTexture()
    {
        texture.reset();
        if (id && QOpenGLContext::currentContext() == context)
            context->functions()->glDeleteTextures(1, &id);
    }
};

namespace {

// The picture's rectangle inside `bounds`, keeping its shape.
QRectF Fitted(const QRectF& bounds, QSize picture)
{
    if (picture.isEmpty() || bounds.isEmpty())
        return {};
    QSizeF size = QSizeF(picture).scaled(bounds.size(), Qt::KeepAspectRatio);
    return QRectF(bounds.center() - QPointF(size.width() / 2, size.height() / 2), size);
}

}

VideoSurfaceItem::VideoSurfaceItem(QQuickItem* parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents, true);
    _FollowParentSize();
    connect(parent, &QQuickItem::widthChanged, this, &VideoSurfaceItem::_FollowParentSize);
    connect(parent, &QQuickItem::heightChanged, this, &VideoSurfaceItem::_FollowParentSize);
}

VideoSurfaceItem::~VideoSurfaceItem() = default;

void VideoSurfaceItem::_FollowParentSize() { setSize(parentItem()->size()); }

void VideoSurfaceItem::SetFrame(std::shared_ptr<const VideoFrame> frame)
{
    _Frame = std::move(frame);
    update();
}

void VideoSurfaceItem::releaseResources()
{
    // The texture must go on the render thread, with its context current.
    if (_Gl && window()) {
        window()->scheduleRenderJob(QRunnable::create([gl = std::shared_ptr<GlTexture>(std::move(_Gl))] {}),
            QQuickWindow::BeforeSynchronizingStage);
    }
}

QSGTexture* VideoSurfaceItem::_TextureFor(const VideoFrame& frame)
{
    QSize size(frame.Width(), frame.Height());
    auto* context = QOpenGLContext::currentContext();
    if (!_WritesInPlace)
        return window()->createTextureFromImage(ImageLibrary::Wrap(_Frame), QQuickWindow::TextureIsOpaque);
    auto* gl = context->functions();
    if (!_Gl || _Gl->size != size || _Gl->context != context) {
        _Gl = std::make_unique<GlTexture>();
        _Gl->context = context;
        _Gl->size = size;
        gl->glGenTextures(1, &_Gl->id);
        gl->glBindTexture(GL_TEXTURE_2D, _Gl->id);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, size.width(), size.height(), 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
        _Gl->texture.reset(QNativeInterface::QSGOpenGLTexture::fromNative(_Gl->id, window(), size, QQuickWindow::TextureIsOpaque));
    }
    // Rows of the frame are `Stride()` bytes apart: 4 bytes a pixel, so the row length is in pixels.
    gl->glBindTexture(GL_TEXTURE_2D, _Gl->id);
    gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    gl->glPixelStorei(GL_UNPACK_ROW_LENGTH, frame.Stride() / 4);
    gl->glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, size.width(), size.height(), GL_BGRA, GL_UNSIGNED_BYTE, frame.Pixels());
    gl->glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    gl->glBindTexture(GL_TEXTURE_2D, 0);
    return _Gl->texture.get();
}

QSGNode* VideoSurfaceItem::updatePaintNode(QSGNode* old, UpdatePaintNodeData*)
{
    auto* node = static_cast<QSGSimpleTextureNode*>(old);
    if (!_Frame || _Frame->IsEmpty()) {
        delete node;
        _DrawnSerial = 0;
        return nullptr;
    }
    if (!node) {
        node = new QSGSimpleTextureNode();
        node->setFiltering(QSGTexture::Linear);
        _DrawnSerial = 0;
        // The back-end does not change while the window lives.
        _WritesInPlace = window()->rendererInterface()->graphicsApi() == QSGRendererInterface::OpenGL
            && QOpenGLContext::currentContext();
        // A texture made for one picture belongs to the node; the kept one is the item's.
        node->setOwnsTexture(!_WritesInPlace);
    }
    if (_DrawnSerial != _Frame->Serial() || !node->texture()) {
        node->setTexture(_TextureFor(*_Frame));
        node->markDirty(QSGNode::DirtyMaterial);
        _DrawnSerial = _Frame->Serial();
    }
    node->setRect(Fitted(boundingRect(), QSize(_Frame->Width(), _Frame->Height())));
    return node;
}

}
