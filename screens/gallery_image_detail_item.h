#pragma once

#include <memory>

namespace orvane {

class AspectRatioFitter;
class ImageView;
class Panel;
class TextLabel;
class Texture;
struct GalleryItemData;
struct Services;

// One page of the gallery's detail pager: the item's image and title. The page holds its texture
// from Init on but lets its image view show it only while it is the page the pager rests on.
//
// The page template must build, below the path it is given, an element "_Image" with an image
// view, an aspect-ratio fitter and a panel, and an element "_Title" with a text label and a panel.
class GalleryImageDetailItem {
public:
    GalleryImageDetailItem(Services& services, ImageView& image, TextLabel& title, AspectRatioFitter& aspectRatioFitter,
        Panel& titleCanvas, Panel& imageCanvas);
    GalleryImageDetailItem(const GalleryImageDetailItem&) = delete;
    GalleryImageDetailItem& operator=(const GalleryImageDetailItem&) = delete;

    // A null texture holds the placeholder, whose aspect is 1.
    void Init(const GalleryItemData& galleryItemData, std::shared_ptr<const Texture> galleryImage);
    // Shows the texture and fades the title and image in. Stops a fade-out still running, so that
    // its end does not clear the image of a page that has become current again.
    void Show();
    // Fades out and clears the image view at the end. Stops a fade-in still running.
    void Hide();

    ImageView& Image() const { return _Image; }
    TextLabel& Title() const { return _Title; }
    AspectRatioFitter& Fitter() const { return _AspectRatioFitter; }
    Panel& TitleCanvas() const { return _TitleCanvas; }
    Panel& ImageCanvas() const { return _ImageCanvas; }
    const std::shared_ptr<const Texture>& GalleryImageTexture() const { return _GalleryImageTexture; }

private:
    void _LoadTexture();
    void _UnloadTexture();
    void _StopFades();

    Services& _Services;
    ImageView& _Image;
    TextLabel& _Title;
    AspectRatioFitter& _AspectRatioFitter;
    Panel& _TitleCanvas;
    Panel& _ImageCanvas;
    std::shared_ptr<const Texture> _GalleryImageTexture;
};

}
