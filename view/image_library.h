#pragma once

#include "platform/core/geometry.h"

#include <QImage>

#include <cstdint>
#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace orvane {

struct NativePixels;
class Texture;
class VideoFrame;

// The pictures the view draws, as QImages for its picture items: the core's decoded textures
// (wrapped, not copied) and the bundled pictures under the assets' images folder (decoded once).
// A tint other than white multiplies the colour channels; its alpha is left to the item's opacity.
class ImageLibrary {
public:
    explicit ImageLibrary(std::filesystem::path imagesFolder);

    // A null image when there is nothing to draw: no texture, or a picture that cannot be read
    // (logged once) or whose name leaves the images folder.
    static QImage ForTexture(const std::shared_ptr<const Texture>& texture, Color tint);
    QImage ForSource(const std::string& fileName, Color tint);

    // Starts decoding these bundled pictures on worker threads, so that drawing one for the first
    // time finds it decoded, or waits only for the rest of its decode. The first few names count.
    void Prefetch(const std::vector<std::string>& fileNames);

    // A QImage over the texture's pixels, which it keeps alive.
    static QImage Wrap(const std::shared_ptr<const Texture>& texture);
    static QImage Wrap(const std::shared_ptr<const VideoFrame>& frame);
    static QImage Wrap(const std::shared_ptr<const NativePixels>& pixels);

private:
    QImage _LoadSource(const std::string& fileName);

    std::filesystem::path _ImagesFolder;
    // Prefetches run on worker threads; everything below is guarded.
    std::mutex _Mutex;
    // Decoded bundled pictures by name; a missing one is kept as null so the disk is asked once.
    std::map<std::string, QImage> _DecodedSources;
    // The tinted copies of those, by name and tint, so each element that shows one shares it; a few.
    std::map<std::pair<std::string, std::uint32_t>, QImage> _TintedSources;
    // Decodes under way, by file name, until the picture is first drawn.
    // Decoded by our own decoders: no Qt type may be made off the main thread before the
    // application exists, or Qt takes that worker for its main thread.
    std::map<std::string, std::shared_future<std::shared_ptr<const NativePixels>>> _Prefetches;
};

}
