/*
 * Turns image request parameters into a checked ImageTransform, then decodes, resizes and
 * re-encodes an original accordingly. Parse settles size, format and quality; Apply hands the size
 * to the decoder and picks the encoder by format. Results are kept in a map under the file name
 * and the transform's Key, guarded by a mutex that is held only for lookup and insertion.
 */
#include "tools/content-service/image_transform.h"

#include "platform/backends/image_decoding/image_decoder.h"
#include "tools/content-service/png_image.h"

#include <turbojpeg.h>
#include <webp/encode.h>

#include <charconv>

namespace orvane {

namespace {

constexpr int MAX_SIDE = 4000;

// An absent parameter leaves `value` at its default and counts as success. On failure `value` may
// already hold the number that was out of range, so the caller must drop the whole transform, as
// Parse does.
bool ReadNumber(const std::multimap<std::string, std::string>& parameters, const char* name, int low, int high, int& value,
    std::string& problem)
{
    auto found = parameters.find(name);
    if (found == parameters.end())
        return true;
    const std::string& text = found->second;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) {
        problem = std::string(name) + " must be a whole number from " + std::to_string(low) + " to " + std::to_string(high);
        return false;
    }
    return true;
}

std::string EncodeWebP(const Texture& texture, int quality)
{
    std::uint8_t* output = nullptr;
    const std::size_t size
        = WebPEncodeRGBA(texture.Pixels().data(), texture.Width(), texture.Height(), texture.Stride(), float(quality), &output);
    std::string bytes(reinterpret_cast<const char*>(output), size);
    // The buffer belongs to libwebp, so it is copied into the string first and then released with
    // the library's own function.
    WebPFree(output);
    return bytes;
}

std::string EncodeJpeg(const Texture& texture, int quality)
{
    tjhandle encoder = tjInitCompress();
    // A null buffer and zero size make TurboJPEG allocate the output itself, which is why tjFree
    // releases it. JPEG has no alpha, so that channel is lost.
    unsigned char* output = nullptr;
    unsigned long size = 0;
    std::string bytes;
    if (encoder
        && tjCompress2(encoder, texture.Pixels().data(), texture.Width(), texture.Stride(), texture.Height(), TJPF_RGBA, &output, &size,
               TJSAMP_420, quality, TJFLAG_ACCURATEDCT)
            == 0)
        bytes.assign(reinterpret_cast<const char*>(output), size);
    // Reached on failure as well; `bytes` is then still empty, which Apply takes as a failed
    // encoding.
    tjFree(output);
    if (encoder)
        tjDestroy(encoder);
    return bytes;
}

}

// The format goes in as its enum number, so WebP at quality 80 ends in "/3/80", and reordering the
// enum changes the keys. Quality is part of the key even for PNG, whose encoder is not given it.
std::string ImageTransform::Key() const
{
    return size.Text() + "/" + std::to_string(int(format)) + "/" + std::to_string(quality);
}

// Stops at the first bad parameter. Values are matched exactly, so "jpg" is accepted for `fm` but
// "jpeg" is not.
std::optional<ImageTransform> ImageTransform::Parse(const std::multimap<std::string, std::string>& parameters, std::string& problem)
{
    ImageTransform transform;
    if (!ReadNumber(parameters, "w", 1, MAX_SIDE, transform.size.width, problem)
        || !ReadNumber(parameters, "h", 1, MAX_SIDE, transform.size.height, problem)
        || !ReadNumber(parameters, "q", 1, 100, transform.quality, problem))
        return std::nullopt;
    if (auto fit = parameters.find("fit"); fit != parameters.end()) {
        if (fit->second == "fill" || fit->second == "crop" || fit->second == "thumb")
            transform.size.fit = ImageFit::Fill;
        else if (fit->second == "pad" || fit->second == "scale")
            transform.size.fit = ImageFit::Within;
        else {
            problem = "fit must be one of pad, fill, scale, crop, thumb";
            return std::nullopt;
        }
    }
    if (auto format = parameters.find("fm"); format != parameters.end()) {
        if (format->second == "webp")
            transform.format = Format::WebP;
        else if (format->second == "jpg")
            transform.format = Format::Jpeg;
        else if (format->second == "png")
            transform.format = Format::Png;
        else {
            problem = "fm must be one of jpg, png, webp";
            return std::nullopt;
        }
    }
    return transform;
}

std::shared_ptr<const ImageTransformer::Result> ImageTransformer::Apply(
    const std::string& name, const std::string& original, const std::string& originalContentType, const ImageTransform& transform)
{
    // The key holds the name but nothing of the bytes, so a name must stand for the same original
    // as long as this object lives.
    const std::string key = name + "/" + transform.Key();
    {
        std::lock_guard lock(_Mutex);
        if (auto made = _Made.find(key); made != _Made.end())
            return made->second;
    }
    // Decoding and encoding run without the lock, so a slow image does not hold up requests for
    // others. Failures are not remembered and are tried again on the next request.
    const ImageDecodeResult decoded = DecodeImage(original, {}, transform.size);
    if (!decoded.Succeeded())
        return nullptr;
    auto format = transform.format;
    // Without `fm` the output follows the format the decoder found: PNG stays PNG, WebP stays
    // WebP, and everything else becomes JPEG.
    if (format == ImageTransform::Format::Original)
        format = decoded.format == ImageFormat::Png ? ImageTransform::Format::Png
            : decoded.format == ImageFormat::WebP   ? ImageTransform::Format::WebP
                                                    : ImageTransform::Format::Jpeg;
    auto result = std::make_shared<Result>();
    switch (format) {
    case ImageTransform::Format::WebP:
        result->bytes = EncodeWebP(*decoded.texture, transform.quality);
        result->contentType = "image/webp";
        break;
    case ImageTransform::Format::Png:
        result->bytes = PngImage::FromRgba(*decoded.texture);
        result->contentType = "image/png";
        break;
    case ImageTransform::Format::Jpeg:
    case ImageTransform::Format::Original:
        result->bytes = EncodeJpeg(*decoded.texture, transform.quality);
        result->contentType = "image/jpeg";
        break;
    }
    (void)originalContentType;
    if (result->bytes.empty())
        return nullptr;
    std::lock_guard lock(_Mutex);
    // Two threads may have made the same result at once. emplace keeps the first, and both callers
    // get that one.
    return _Made.emplace(key, std::move(result)).first->second;
}

}
