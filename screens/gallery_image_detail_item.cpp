/*
 * Keeps the picture a gallery page holds apart from the image view that draws it, so a page can
 * own a texture while showing nothing. Showing or previewing hands the held texture to the view;
 * the end of a fade-out clears the view, but the page keeps its reference. Each of these calls
 * first cancels the fades still running, so the latest call decides the outcome.
 */
#include "screens/gallery_image_detail_item.h"

#include "content/gallery_records.h"
#include "platform/kinds/services.h"
#include "platform/core/texture.h"
#include "platform/core/tween.h"
#include "platform/core/ui.h"

#include <algorithm>

namespace orvane {

namespace {
constexpr double SHOW_SECONDS = 0.4;
constexpr double SHOW_IMAGE_DELAY = 0.2;
constexpr double HIDE_SECONDS = 0.3;
constexpr double HIDE_IMAGE_DELAY = 0.1;
}

GalleryImageDetailItem::GalleryImageDetailItem(Services& services, ImageView& image, TextLabel& title,
    AspectRatioFitter& aspectRatioFitter, Panel& titleCanvas, Panel& imageCanvas)
    : _Services(services)
    , _Image(image)
    , _Title(title)
    , _AspectRatioFitter(aspectRatioFitter)
    , _TitleCanvas(titleCanvas)
    , _ImageCanvas(imageCanvas)
{
}

void GalleryImageDetailItem::Init(const GalleryItemData& galleryItemData, std::shared_ptr<const Texture> galleryImage)
{
    _TitleCanvas.SetAlpha(0);
    _ImageCanvas.SetAlpha(0);
    std::string title = galleryItemData.Title;
    // Drops every backslash, so It\'s reads It's; the record is const, hence the copy.
    title.erase(std::remove(title.begin(), title.end(), '\\'), title.end());
    _Title.SetText(std::move(title));
    _AspectRatioFitter.SetAspectRatio(galleryImage ? galleryImage->Aspect() : 1.0f);
    _GalleryImageTexture = std::move(galleryImage);
}

void GalleryImageDetailItem::SetTexture(std::shared_ptr<const Texture> galleryImage)
{
    if (galleryImage == _GalleryImageTexture)
        return;
    _GalleryImageTexture = std::move(galleryImage);
    // Null keeps the last proportions, where Init would fall back to 1.
    if (_GalleryImageTexture)
        _AspectRatioFitter.SetAspectRatio(_GalleryImageTexture->Aspect());
    // Still true during a fade-out, so a picture that arrives then reaches the view too.
    if (_Showing)
        _LoadTexture();
}

void GalleryImageDetailItem::Preview()
{
    _StopFades();
    _LoadTexture();
    _ImageCanvas.SetAlpha(1);
}

void GalleryImageDetailItem::Show()
{
    _StopFades();
    _LoadTexture();
    _Services.tweener.Fade(_TitleCanvas, 1, SHOW_SECONDS);
    _Services.tweener.Fade(_ImageCanvas, 1, SHOW_SECONDS).SetDelay(SHOW_IMAGE_DELAY);
}

void GalleryImageDetailItem::Hide()
{
    _StopFades();
    _Services.tweener.Fade(_TitleCanvas, 0, HIDE_SECONDS);
    // The image ends at 0.1 + 0.3 = 0.4 s, after the title's 0.3 s, and its texture goes only
    // then, not in mid-fade.
    _Services.tweener.Fade(_ImageCanvas, 0, HIDE_SECONDS).SetDelay(HIDE_IMAGE_DELAY).OnComplete([this] { _UnloadTexture(); });
}

void GalleryImageDetailItem::_StopFades()
{
    _Services.tweener.Cancel(&_TitleCanvas);
    _Services.tweener.Cancel(&_ImageCanvas);
}

void GalleryImageDetailItem::_LoadTexture()
{
    _Showing = true;
    _Image.SetTexture(_GalleryImageTexture);
}

void GalleryImageDetailItem::_UnloadTexture()
{
    _Showing = false;
    _Image.SetTexture(nullptr);
}

}
