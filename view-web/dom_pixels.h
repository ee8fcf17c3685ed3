#pragma once

#include <emscripten/val.h>

#include <map>
#include <memory>

namespace orvane {

class Texture;

// Shows a texture's RGBA pixels in an <img>: drawn once into a canvas, kept as a blob URL while
// the texture lives. A picture is made once however many images show it.
class DomPixels {
public:
    ~DomPixels();
    // Sets `image`'s source to the texture's picture (at once, or when its blob is ready).
    void Show(emscripten::val image, const std::shared_ptr<const Texture>& texture);
    // Lets go of the pictures of textures nobody holds any more.
    void Trim();

private:
    struct _Picture {
        std::weak_ptr<const Texture> texture;
        emscripten::val url; // a string once ready; a promise of one while the blob is made
    };
    std::map<const Texture*, _Picture> _Pictures;
};

}
