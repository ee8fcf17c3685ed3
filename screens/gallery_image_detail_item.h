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

// One page of the gallery's detail pager: the item's image and title. The page holds a texture
// while it is the page the pager rests on or its neighbour (the grid's picture until its own larger
// one arrives) and lets its image view show it while it is current, or while a drag shows it.
//
// The page template must build, below the path it is given, an element "_Image" with an image
// view, an aspect-ratio fitter and a panel, and an element "_Title" with a text label and a panel.
class GalleryImageDetailItem {
public:
    GalleryImageDetailItem(Services& services, ImageView& image, TextLabel& title, AspectRatioFitter& aspectRatioFitter,
        Panel& titleCanvas, Panel& imageCanvas);
    GalleryImageDetailItem(const GalleryImageDetailItem&) = delete;
    GalleryImageDetailItem& operator=(const GalleryImageDetailItem&) = delete;

    // A null texture holds none yet: aspect 1 until SetTexture.
    void Init(const GalleryItemData& galleryItemData, std::shared_ptr<const Texture> galleryImage);
    // Holds `galleryImage` (null: none) and takes its proportions; an image view that shows the
    // page's texture shows the new one at once.
    void SetTexture(std::shared_ptr<const Texture> galleryImage);
    // While a drag moves the pages: the image shown at full opacity, without a fade or a report.
    void Preview();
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
    // From Show or Preview until a Hide has cleared the image view.
    bool _Showing = false;
};

}
