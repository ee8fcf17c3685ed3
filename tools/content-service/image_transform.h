#pragma once

#include "platform/core/image_size.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace orvane {

// The Images API parameters of an asset request: `w`, `h` (1..4000), `fit` (fill, crop and thumb
// crop to the size; pad, scale or none fit within it), `fm` (jpg, png, webp) and `q` (1..100).
struct ImageTransform {
    enum class Format { Original, Jpeg, Png, WebP };

    ImageSize size;
    Format format = Format::Original;
    int quality = 80;

    bool IsIdentity() const { return size.IsFree() && format == Format::Original; }
    // A stable text of the parameters, for ETags and the transform cache.
    std::string Key() const;

    // None (and `problem` set) for a parameter out of range or of an unknown value.
    static std::optional<ImageTransform> Parse(const std::multimap<std::string, std::string>& parameters, std::string& problem);
};

// Applies transforms with the app's own decoders (libjpeg-turbo, libpng, libwebp) and the
// encoders of libwebp and libjpeg-turbo, keeping every result it made, as the API's own edge does.
// Safe from the server's threads.
class ImageTransformer {
public:
    struct Result {
        std::string bytes;
        std::string contentType;
    };

    // None when the original cannot be decoded.
    std::shared_ptr<const Result> Apply(const std::string& name, const std::string& original,
        const std::string& originalContentType, const ImageTransform& transform);

private:
    std::mutex _Mutex;
    std::map<std::string, std::shared_ptr<const Result>> _Made;
};

}
