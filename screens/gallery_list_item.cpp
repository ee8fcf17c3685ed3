/*
 * Ties a grid cell's button and image view to an item index, so a tap reports that index whether
 * or not the cell has a picture.
 */
#include "screens/gallery_list_item.h"

#include "platform/core/texture.h"
#include "platform/core/ui.h"

namespace orvane {

GalleryListItem::GalleryListItem(Button& button, ImageView& imageContainer, AspectRatioFitter& aspectFitter)
    : _Button(button)
    , _ImageContainer(imageContainer)
    , _AspectFitter(aspectFitter)
{
}

void GalleryListItem::Init(std::int32_t index, std::shared_ptr<const Texture> imageTexture, ClickAction clickAction)
{
    _Index = index;
    _clickAction = std::move(clickAction);
    _ClickSubscription = Subscription<>(_Button.OnClick, [this] { _OnItemClick(); });
    ShowTexture(std::move(imageTexture));
}

void GalleryListItem::ShowTexture(std::shared_ptr<const Texture> imageTexture)
{
    // Reads the proportions first, because the move below empties the pointer.
    _AspectFitter.SetAspectRatio(imageTexture ? imageTexture->Aspect() : 1.0f);
    _ImageContainer.SetTexture(std::move(imageTexture));
}

bool GalleryListItem::HasTexture() const { return _ImageContainer.TextureRef() != nullptr; }

void GalleryListItem::_OnItemClick()
{
    // Calling an empty std::function would throw.
    if (_clickAction)
        _clickAction(_Index);
}

}
