#include "view/image_library.h"

#include "view/native_pixels.h"
#include "platform/backends/image_decoding/image_decoder.h"
#include "platform/core/atomic_file.h"
#include "platform/core/log.h"
#include "platform/kinds/media_player.h"
#include "platform/core/texture.h"

#include <QQuickImageProvider>

#include <future>
#include <set>

namespace orvane {

namespace {

constexpr std::size_t PURGE_EVERY = 64;
// Decodes started ahead at most, each on a thread of its own: the pictures of the first screens.
constexpr std::size_t MAX_PREFETCHED = 8;
// The largest bundled picture file read (the backgrounds are a few hundred kilobytes).
constexpr std::size_t MAX_PICTURE_BYTES = 32u * 1024 * 1024;

bool IsWhite(Color tint) { return tint.r >= 1 && tint.g >= 1 && tint.b >= 1; }

int Channel(float value) { return std::clamp(static_cast<int>(value * 255.0f + 0.5f), 0, 255); }

// A picture name from the code must stay inside the images folder.
bool IsPlainFileName(const std::string& name)
{
    if (name.empty())
        return false;
    std::filesystem::path path(name);
    if (path.is_absolute())
        return false;
    for (const auto& part : path)
        if (part == "..")
            return false;
    return true;
}

QImage Tinted(const QImage& image, int red, int green, int blue)
{
    QImage tinted = image.convertToFormat(QImage::Format_RGBA8888);
    for (int y = 0; y < tinted.height(); ++y) {
        auto* line = tinted.scanLine(y);
        for (int x = 0; x < tinted.width(); ++x) {
            line[x * 4 + 0] = static_cast<uchar>(line[x * 4 + 0] * red / 255);
            line[x * 4 + 1] = static_cast<uchar>(line[x * 4 + 1] * green / 255);
            line[x * 4 + 2] = static_cast<uchar>(line[x * 4 + 2] * blue / 255);
        }
    }
    return tinted;
}

// An image over `owner`'s pixels, without a copy: the image keeps the owner alive until Qt lets
// go of the last copy of it.
template <typename Owner>
QImage Keeping(const std::shared_ptr<const Owner>& owner, const uchar* pixels, int width, int height, int stride, QImage::Format format)
{
    auto* keeper = new std::shared_ptr<const Owner>(owner);
    return QImage(
        pixels, width, height, stride, format, [](void* info) { delete static_cast<std::shared_ptr<const Owner>*>(info); }, keeper);
}

// A bundled picture read and decoded without any Qt type, so it may run before the application
// exists, in the layout Qt draws as it is. Null when the file is missing or cannot be decoded;
// the caller logs it.
std::shared_ptr<const NativePixels> DecodeFile(const std::filesystem::path& path)
{
    std::string bytes;
    if (!AtomicFile::Read(path.string(), bytes, MAX_PICTURE_BYTES))
        return nullptr;
    auto texture = DecodeImage(bytes).texture;
    return texture ? ToNativePixels(*texture) : nullptr;
}

class LibraryProvider : public QQuickImageProvider {
public:
    explicit LibraryProvider(std::shared_ptr<ImageLibrary> library)
        : QQuickImageProvider(QQuickImageProvider::Image)
        , _Library(std::move(library))
    {
    }
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override
    {
        QImage image = _Library->Request(id);
        if (size)
            *size = image.size();
        if (!image.isNull() && requestedSize.isValid() && requestedSize != image.size())
            image = image.scaled(requestedSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        return image;
    }

private:
    std::shared_ptr<ImageLibrary> _Library;
};

}

ImageLibrary::ImageLibrary(std::filesystem::path imagesFolder)
    : _ImagesFolder(std::move(imagesFolder))
{
}

QImage ImageLibrary::Wrap(const std::shared_ptr<const Texture>& texture)
{
    if (!texture)
        return {};
    return Keeping(texture, texture->Pixels().data(), texture->Width(), texture->Height(), texture->Stride(), QImage::Format_RGBA8888);
}

QImage ImageLibrary::Wrap(const std::shared_ptr<const VideoFrame>& frame)
{
    if (!frame || frame->IsEmpty())
        return {};
    // B, G, R, A bytes with opaque alpha: Qt's RGB32 on a little-endian machine. An opaque format
    // lets the scene graph draw the video without blending, over nothing drawn beneath it.
    return Keeping(frame, frame->Pixels(), frame->Width(), frame->Height(), frame->Stride(), QImage::Format_RGB32);
}

QImage ImageLibrary::Wrap(const std::shared_ptr<const NativePixels>& pixels)
{
    if (!pixels || pixels->width <= 0 || pixels->height <= 0)
        return {};
    return Keeping(pixels, pixels->bytes.data(), pixels->width, pixels->height, pixels->Stride(),
        pixels->opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
}

QUrl ImageLibrary::_Url(QChar kind, std::uint64_t serial, Color tint) const
{
    QString id = kind + QString::number(serial);
    if (!IsWhite(tint))
        id += QStringLiteral("-%1-%2-%3").arg(Channel(tint.r)).arg(Channel(tint.g)).arg(Channel(tint.b));
    return QUrl(QStringLiteral("image://%1/%2").arg(QLatin1String(PROVIDER_NAME), id));
}

QUrl ImageLibrary::UrlForTexture(const std::shared_ptr<const Texture>& texture, Color tint)
{
    if (!texture)
        return {};
    std::lock_guard lock(_Mutex);
    if (++_LookupsSincePurge >= PURGE_EVERY)
        _ForgetExpiredTextures();
    auto& entry = _TextureSerials[texture.get()];
    // A freed texture's address may come back for a new one: compare the live object too.
    if (entry.serial == 0 || entry.texture.lock() != texture) {
        entry.texture = texture;
        entry.serial = ++_LastSerial;
        _Textures[entry.serial] = texture;
    }
    return _Url(QLatin1Char('t'), entry.serial, tint);
}

QUrl ImageLibrary::UrlForSource(const std::string& fileName, Color tint)
{
    if (fileName.empty())
        return {};
    std::lock_guard lock(_Mutex);
    auto [it, added] = _SourceSerials.try_emplace(fileName, 0);
    if (added) {
        it->second = ++_LastSerial;
        _Sources[it->second] = fileName;
    }
    // A picture that cannot be read gets no address, so nothing tries to draw it.
    if (_LoadSource(it->second).isNull())
        return {};
    return _Url(QLatin1Char('a'), it->second, tint);
}

void ImageLibrary::_ForgetExpiredTextures()
{
    _LookupsSincePurge = 0;
    std::erase_if(_TextureSerials, [](const auto& item) { return item.second.texture.expired(); });
    std::erase_if(_Textures, [](const auto& item) { return item.second.expired(); });
}

void ImageLibrary::Prefetch(const std::vector<std::string>& fileNames)
{
    std::lock_guard lock(_Mutex);
    std::set<std::string> seen;
    for (const auto& name : fileNames) {
        if (_Prefetches.size() >= MAX_PREFETCHED)
            break;
        // Unsafe names are refused, with their log line, when they are drawn.
        if (!IsPlainFileName(name) || !seen.insert(name).second || _Prefetches.contains(name) || _SourceSerials.contains(name))
            continue;
        _Prefetches[name] = std::async(std::launch::async, [path = _ImagesFolder / name] { return DecodeFile(path); }).share();
    }
}

QImage ImageLibrary::_LoadSource(std::uint64_t serial)
{
    if (auto it = _DecodedSources.find(serial); it != _DecodedSources.end())
        return it->second;
    const auto& name = _Sources[serial];
    QImage image;
    if (!IsPlainFileName(name)) {
        DebugLog::Warning("view: picture name \"" + name + "\" leaves the images folder; not drawn");
    } else {
        auto path = _ImagesFolder / name;
        if (auto ahead = _Prefetches.find(name); ahead != _Prefetches.end()) {
            image = Wrap(ahead->second.get());
            _Prefetches.erase(ahead);
        } else {
            image = Wrap(DecodeFile(path));
        }
        if (image.isNull())
            DebugLog::Warning("view: cannot read the picture " + path.string() + "; not drawn");
    }
    // A missing picture is remembered as null so the disk is asked once.
    _DecodedSources[serial] = image;
    return image;
}

QImage ImageLibrary::Request(const QString& id)
{
    if (id.size() < 2)
        return {};
    auto parts = id.mid(1).split(QLatin1Char('-'));
    bool ok = false;
    std::uint64_t serial = parts[0].toULongLong(&ok);
    if (!ok)
        return {};
    QImage image;
    {
        std::lock_guard lock(_Mutex);
        if (id[0] == QLatin1Char('t')) {
            auto it = _Textures.find(serial);
            if (it != _Textures.end())
                image = Wrap(it->second.lock());
        } else if (id[0] == QLatin1Char('a') && _Sources.contains(serial)) {
            image = _LoadSource(serial);
        }
    }
    if (image.isNull() || parts.size() != 4)
        return image;
    return Tinted(image, parts[1].toInt(), parts[2].toInt(), parts[3].toInt());
}

QQuickImageProvider* ImageLibrary::CreateProvider() { return new LibraryProvider(shared_from_this()); }

}
