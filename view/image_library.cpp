#include "view/image_library.h"

#include "view/native_pixels.h"
#include "platform/backends/image_decoding/image_decoder.h"
#include "platform/core/atomic_file.h"
#include "platform/core/log.h"
#include "platform/kinds/media_player.h"
#include "platform/core/texture.h"

#include <algorithm>
#include <future>
#include <set>

namespace orvane {

namespace {

// Decodes started ahead at most, each on a thread of its own: the pictures of the first screens.
constexpr std::size_t MAX_PREFETCHED = 8;
// The largest bundled picture file read (the backgrounds are a few hundred kilobytes).
constexpr std::size_t MAX_PICTURE_BYTES = 32u * 1024 * 1024;
// Tinted copies of bundled pictures kept at most.
constexpr std::size_t MAX_TINTED_COPIES = 32;

bool IsWhite(Color tint) { return tint.r >= 1 && tint.g >= 1 && tint.b >= 1; }

int Channel(float value) { return std::clamp(static_cast<int>(value * 255.0f + 0.5f), 0, 255); }

// The tint's colour channels as one number, red highest.
std::uint32_t TintKey(Color tint) { return std::uint32_t(Channel(tint.r)) << 16 | std::uint32_t(Channel(tint.g)) << 8 | std::uint32_t(Channel(tint.b)); }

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

QImage Tinted(const QImage& image, Color tint)
{
    const int red = Channel(tint.r), green = Channel(tint.g), blue = Channel(tint.b);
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

QImage ImageLibrary::ForTexture(const std::shared_ptr<const Texture>& texture, Color tint)
{
    QImage image = Wrap(texture);
    return image.isNull() || IsWhite(tint) ? image : Tinted(image, tint);
}

QImage ImageLibrary::ForSource(const std::string& fileName, Color tint)
{
    if (fileName.empty())
        return {};
    std::lock_guard lock(_Mutex);
    QImage image = _LoadSource(fileName);
    if (image.isNull() || IsWhite(tint))
        return image;
    // A tint that is animated would keep a copy for each of its steps: the copies are few and cheap
    // to make again, so past a bound they all go.
    if (_TintedSources.size() >= MAX_TINTED_COPIES && !_TintedSources.contains({ fileName, TintKey(tint) }))
        _TintedSources.clear();
    auto [tinted, added] = _TintedSources.try_emplace({ fileName, TintKey(tint) });
    if (added)
        tinted->second = Tinted(image, tint);
    return tinted->second;
}

void ImageLibrary::Prefetch(const std::vector<std::string>& fileNames)
{
    std::lock_guard lock(_Mutex);
    std::set<std::string> seen;
    for (const auto& name : fileNames) {
        if (_Prefetches.size() >= MAX_PREFETCHED)
            break;
        // Unsafe names are refused, with their log line, when they are drawn.
        if (!IsPlainFileName(name) || !seen.insert(name).second || _Prefetches.contains(name) || _DecodedSources.contains(name))
            continue;
        _Prefetches[name] = std::async(std::launch::async, [path = _ImagesFolder / name] { return DecodeFile(path); }).share();
    }
}

QImage ImageLibrary::_LoadSource(const std::string& name)
{
    if (auto it = _DecodedSources.find(name); it != _DecodedSources.end())
        return it->second;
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
    _DecodedSources[name] = image;
    return image;
}

}
