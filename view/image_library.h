#pragma once

#include "platform/core/geometry.h"

#include <QImage>
#include <QString>
#include <QUrl>

#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class QQuickImageProvider;

namespace orvane {

struct NativePixels;
class Texture;
class VideoFrame;

// The pictures the view draws, by URL for QML images: the core's decoded textures (wrapped, not
// copied) and the bundled pictures under the assets' images folder (decoded once). A tint other
// than white multiplies the colour channels; its alpha is left to the item's opacity.
class ImageLibrary : public std::enable_shared_from_this<ImageLibrary> {
public:
    static constexpr const char* PROVIDER_NAME = "orvane";

    explicit ImageLibrary(std::filesystem::path imagesFolder);

    // Empty URLs when there is nothing to draw (no texture, or a picture that cannot be read).
    QUrl UrlForTexture(const std::shared_ptr<const Texture>& texture, Color tint);
    QUrl UrlForSource(const std::string& fileName, Color tint);

    // Starts decoding these bundled pictures on worker threads, so that drawing one for the first
    // time finds it decoded, or waits only for the rest of its decode. The first few names count.
    void Prefetch(const std::vector<std::string>& fileNames);

    // The picture behind an id of one of those URLs; a null image for unknown ids.
    QImage Request(const QString& id);
    // A provider for a QQmlEngine (which takes ownership); it keeps the library alive.
    QQuickImageProvider* CreateProvider();

    // A QImage over the texture's pixels, which it keeps alive.
    static QImage Wrap(const std::shared_ptr<const Texture>& texture);
    static QImage Wrap(const std::shared_ptr<const VideoFrame>& frame);
    static QImage Wrap(const std::shared_ptr<const NativePixels>& pixels);

private:
    struct _TextureEntry {
        std::weak_ptr<const Texture> texture;
        std::uint64_t serial = 0;
    };
    QUrl _Url(QChar kind, std::uint64_t serial, Color tint) const;
    QImage _LoadSource(std::uint64_t serial);
    void _ForgetExpiredTextures();

    std::filesystem::path _ImagesFolder;
    // The provider may be asked from Qt's loader thread; everything below is guarded.
    std::mutex _Mutex;
    std::uint64_t _LastSerial = 0;
    std::map<const Texture*, _TextureEntry> _TextureSerials;
    std::map<std::uint64_t, std::weak_ptr<const Texture>> _Textures;
    std::map<std::string, std::uint64_t> _SourceSerials;
    std::map<std::uint64_t, std::string> _Sources;
    std::map<std::uint64_t, QImage> _DecodedSources;
    // Decodes under way, by file name, until the picture is first drawn.
    // Decoded by our own decoders: no Qt type may be made off the main thread before the
    // application exists, or Qt takes that worker for its main thread.
    std::map<std::string, std::shared_future<std::shared_ptr<const NativePixels>>> _Prefetches;
    std::size_t _LookupsSincePurge = 0;
};

}
