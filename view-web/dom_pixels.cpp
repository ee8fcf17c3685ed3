#include "view-web/dom_pixels.h"

#include "platform/core/texture.h"

#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>

using emscripten::val;

// Copies the pixels out of the wasm memory at once (it may move when it grows), draws them into
// a canvas and promises the PNG's blob URL.
EM_JS(emscripten::EM_VAL, orvane_pixels_url, (const std::uint8_t* pixels, int width, int height), {
    const data = new Uint8ClampedArray(HEAPU8.subarray(pixels, pixels + width * height * 4));
    const canvas = new OffscreenCanvas(width, height);
    canvas.getContext('2d').putImageData(new ImageData(data, width, height), 0, 0);
    const url = canvas.convertToBlob({ type: 'image/png' }).then((blob) => URL.createObjectURL(blob));
    return Emval.toHandle(url);
});

// The last picture asked for wins, however its blob and an earlier one's are ready.
EM_JS(void, orvane_set_source, (emscripten::EM_VAL image, emscripten::EM_VAL url), {
    const element = Emval.toValue(image);
    const wanted = Promise.resolve(Emval.toValue(url));
    element.orvaneWanted = wanted;
    wanted.then((source) => { if (element.orvaneWanted === wanted) element.src = source; });
});

namespace orvane {

namespace {

// Frees a picture's blob once it is made (an <img> that shows it keeps its decoded picture).
void Revoke(const val& url) { val::global("Promise").call<val>("resolve", url).call<void>("then", val::global("URL")["revokeObjectURL"]); }

}

DomPixels::~DomPixels()
{
    for (auto& [key, picture] : _Pictures)
        Revoke(picture.url);
}

void DomPixels::Show(val image, const std::shared_ptr<const Texture>& texture)
{
    auto found = _Pictures.find(texture.get());
    if (found == _Pictures.end() || found->second.texture.expired()) {
        if (found != _Pictures.end())
            Revoke(found->second.url);
        auto pixels = texture->Pixels();
        auto url = val::take_ownership(orvane_pixels_url(pixels.data(), texture->Width(), texture->Height()));
        found = _Pictures.insert_or_assign(texture.get(), _Picture { texture, url }).first;
    }
    orvane_set_source(image.as_handle(), found->second.url.as_handle());
}

void DomPixels::Trim()
{
    for (auto it = _Pictures.begin(); it != _Pictures.end();) {
        if (!it->second.texture.expired()) {
            ++it;
            continue;
        }
        Revoke(it->second.url);
        it = _Pictures.erase(it);
    }
}

}
