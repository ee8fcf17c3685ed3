#pragma once

#include "platform/event.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace orvane {

class AspectRatioFitter;
class Button;
class ImageView;
class Texture;

// One square cell of the gallery grid: the item's image at its own proportions, and a tap that
// tells the grid which item it stands for.
class GalleryListItem {
public:
    using ClickAction = std::function<void(std::int32_t index)>;

    GalleryListItem(Button& button, ImageView& imageContainer, AspectRatioFitter& aspectFitter);
    GalleryListItem(const GalleryListItem&) = delete;
    GalleryListItem& operator=(const GalleryListItem&) = delete;

    // A null texture shows the placeholder, whose aspect is 1.
    void Init(std::int32_t index, std::shared_ptr<const Texture> imageTexture, ClickAction clickAction);

    std::int32_t Index() const { return _Index; }
    Button& CellButton() const { return _Button; }
    ImageView& ImageContainer() const { return _ImageContainer; }
    AspectRatioFitter& AspectFitter() const { return _AspectFitter; }

private:
    void _OnItemClick();

    Button& _Button;
    ImageView& _ImageContainer;
    AspectRatioFitter& _AspectFitter;
    std::int32_t _Index = 0;
    ClickAction _clickAction;
    Subscription<> _ClickSubscription;
};

}
