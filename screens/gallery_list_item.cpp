#include "screens/gallery_list_item.h"

#include "platform/texture.h"
#include "platform/ui.h"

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
    if (!imageTexture)
        imageTexture = Texture::Placeholder();
    _AspectFitter.SetAspectRatio(imageTexture->Aspect());
    _ImageContainer.SetTexture(std::move(imageTexture));
}

void GalleryListItem::_OnItemClick()
{
    if (_clickAction)
        _clickAction(_Index);
}

}
