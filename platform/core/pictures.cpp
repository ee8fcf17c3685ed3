/*
 * Setters for picture properties that report a change to the owning element only when the new
 * value differs from the old.
 */
#include "platform/core/pictures.h"

#include "platform/core/facade_field.h"

#include <algorithm>

namespace orvane {

void ImageView::SetTexture(std::shared_ptr<const Texture> texture)
{
    // Compares pointers, not pixels: another texture object with equal content still counts as a
    // change.
    if (_Texture == texture)
        return;
    _Texture = std::move(texture);
    _Owner.MarkChanged();
}

void ImageView::SetSource(std::string source)
{
    if (_Source == source)
        return;
    _Source = std::move(source);
    _Owner.MarkChanged();
}

void ImageView::SetTint(Color tint) { AssignField(_Owner, _Tint, tint); }
void ImageView::SetPreserveAspect(bool preserve) { AssignField(_Owner, _PreserveAspect, preserve); }

// Clamped before it is assigned, so 1.4 goes in as 1.
void FillImage::SetFillAmount(float amount) { AssignField(_Owner, _FillAmount, std::clamp(amount, 0.0f, 1.0f)); }

}
