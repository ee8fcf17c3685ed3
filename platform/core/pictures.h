/*
 * Describes what an element draws as a picture: a whole image with tint and aspect setting, or a
 * partly drawn one. Both types keep their element by reference, so it must outlive them.
 */
#pragma once

#include "platform/core/geometry.h"

#include <memory>
#include <string>

namespace orvane {

class Element;
class Texture;

class ImageView {
public:
    explicit ImageView(Element& owner)
        : _Owner(owner)
    {
    }
    Element& Owner() const { return _Owner; }
    const std::shared_ptr<const Texture>& TextureRef() const { return _Texture; }
    void SetTexture(std::shared_ptr<const Texture> texture);
    // A bundled picture of the view (assets/images/NAME), for images that are not content.
    const std::string& Source() const { return _Source; }
    void SetSource(std::string source);
    Color Tint() const { return _Tint; }
    void SetTint(Color tint);
    bool PreserveAspect() const { return _PreserveAspect; }
    void SetPreserveAspect(bool preserve);

private:
    Element& _Owner;
    // Shared ownership keeps the texture alive while this view shows it; null until one is set.
    // Setting a texture leaves the source as it is, and the reverse.
    std::shared_ptr<const Texture> _Texture;
    std::string _Source;
    Color _Tint;
    bool _PreserveAspect = false;
};

// An image drawn in part: a progress bar's fill.
class FillImage {
public:
    explicit FillImage(Element& owner)
        : _Owner(owner)
    {
    }
    Element& Owner() const { return _Owner; }
    float FillAmount() const { return _FillAmount; }
    void SetFillAmount(float amount);

private:
    Element& _Owner;
    // Share of the image drawn, kept within 0 to 1 by the setter.
    float _FillAmount = 0;
};

}
