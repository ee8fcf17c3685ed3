#pragma once

#include "platform/core/event.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace orvane {

class AspectRatioFitter;
class Button;
class ImageView;
class Texture;

// One square cell of the gallery grid: the item's image at its own proportions, and a tap that
// tells the grid which item it stands for. The grid lends a cell its picture while the cell is on
// screen or near it and takes it back when the cell has scrolled far away.
class GalleryListItem {
public:
    using ClickAction = std::function<void(std::int32_t index)>;

    GalleryListItem(Button& button, ImageView& imageContainer, AspectRatioFitter& aspectFitter);
    GalleryListItem(const GalleryListItem&) = delete;
    GalleryListItem& operator=(const GalleryListItem&) = delete;

    // A null texture leaves the cell without a picture until ShowTexture; aspect 1 meanwhile.
    void Init(std::int32_t index, std::shared_ptr<const Texture> imageTexture, ClickAction clickAction);
    // Shows the picture at its proportions; null shows nothing.
    void ShowTexture(std::shared_ptr<const Texture> imageTexture);
    bool HasTexture() const;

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
