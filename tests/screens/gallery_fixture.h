#pragma once

#include "content/gallery_textures.h"
#include "platform/kinds/image_loader.h"
#include "platform/core/pager.h"
#include "platform/core/texture.h"
#include "screens/gallery_detail_overlay.h"
#include "screens/gallery_image_detail_item.h"
#include "screens/info_overlay.h"
#include "tests/support/app_fixture.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace orvane {

// A solid texture of the given size, for aspect checks.
inline std::shared_ptr<const Texture> SizedTexture(int width, int height)
{
    return Texture::FromRgba(width, height, std::vector<std::uint8_t>(std::size_t(width) * std::size_t(height) * 4, 200));
}

// Keeps the batches it is given so that a test finishes them when it says, on the main thread, as
// the real loader's callbacks arrive.
class HeldBatchLoader final : public ImageBatchLoader {
public:
    struct Batch {
        std::vector<std::string> urls;
        ImageBatchSettings settings;
        ProgressCallback onProgress;
        CompletionCallback onComplete;
    };
    void LoadBatch(std::vector<std::string> urls, ImageBatchSettings settings, ProgressCallback onProgress,
        CompletionCallback onComplete) override
    {
        batches.push_back({ std::move(urls), settings, std::move(onProgress), std::move(onComplete) });
    }
    // Reports every image in list order and completes with `textures`.
    void Finish(std::size_t batch, std::vector<std::shared_ptr<const Texture>> textures)
    {
        auto& b = batches.at(batch);
        for (std::size_t i = 0; i < b.urls.size() && b.onProgress; ++i)
            b.onProgress({ int(i), float(i + 1) / float(b.urls.size()), textures[i], true, false });
        b.onComplete(std::move(textures));
    }
    std::vector<Batch> batches;
};

// Gallery items "item-<n>" titled "Title <n>" with the assets "asset-<n>", n from 0.
inline std::vector<GalleryItemData> MakeItems(int count)
{
    std::vector<GalleryItemData> items;
    for (int i = 0; i < count; ++i) {
        auto n = std::to_string(i);
        items.push_back({ "item-" + n, "Title " + n, "Description **" + n + "**", "asset-" + n, 1 });
    }
    return items;
}

// The gallery's detail overlay with its sheet and pager, wired as the scene wires it, on the
// given services' virtual clock, its pictures from `images` (the model's and its loader's).
struct DetailOverlayParts {
    DetailOverlayParts(Services& services, AnalyticsController& analytics, GalleryImages& images)
        : ui(services.ui)
        , textures(std::make_unique<GalleryTextures>(images))
    {
        auto& canvas = ui.Create("GalleryDetailOverlay/_Canvas");
        canvas.Rect().SetFrame({ 0, 0, 1080, 1920 });
        overlayCanvas = &canvas.AddPanel();
        targetContainer = &ui.Create("GalleryDetailOverlay/_TargetContainer", &canvas);
        auto& moreInfo = ui.Create("GalleryDetailOverlay/_MoreInfoCanvas", &canvas);
        moreInfoCanvas = &moreInfo.AddPanel();
        closeMoreInfo = &ui.Create("GalleryDetailOverlay/_CloseMoreInfoButton", &moreInfo).AddButton();
        moreInfoScroller = &ui.Create("GalleryDetailOverlay/_MoreInfoScroller", &moreInfo).AddScroll();
        // Nothing opens the second information panel; it stays out of the way.
        moreInfo.SetActive(false);
        buttons = &ui.Create("GalleryDetailOverlay/_ButtonCanvas", &canvas);
        buttonCanvas = &buttons->AddPanel();
        closeButton = &Button("GalleryDetailOverlay/_CloseButton", { 900, 40, 140, 140 });
        infoButton = &Button("GalleryDetailOverlay/_InfoButton", { 40, 1700, 140, 140 });
        moreInfoButton = &Button("GalleryDetailOverlay/_MoreInfoButton", { 200, 1700, 140, 140 });

        auto& sheet = ui.Create("InfoOverlay/_Sheet", &canvas);
        sheetTitleElement = &ui.Create("InfoOverlay/_Title", &sheet);
        sheetContentElement = &ui.Create("InfoOverlay/_Content", &sheet);
        auto& hide = ui.Create("InfoOverlay/_HideButton", &sheet);
        hide.Rect().SetFrame({ 900, 100, 140, 140 });
        sheetScroller = &ui.Create("InfoOverlay/_Scroller", &sheet).AddScroll();
        info = std::make_unique<InfoOverlay>(services, sheet, sheetTitleElement->AddText(), sheetContentElement->AddText(),
            sheetTitleElement->AddPanel(), sheetContentElement->AddPanel(), sheet.Rect(), hide.AddButton(), hide.AddPanel(),
            *sheetScroller);
        // The sheet's text fades must not take the taps meant for the overlay's buttons below.
        sheetTitleElement->GetPanel()->SetBlocksInput(false);
        sheetContentElement->GetPanel()->SetBlocksInput(false);
        hideButton = hide.GetButton();

        pager = std::make_unique<SwipePager>(services.loop);
        pager->SetPageWidth(1080);
        overlay = std::make_unique<GalleryDetailOverlay>(services,
            GalleryDetailOverlay::Parts { canvas, *overlayCanvas, *closeButton, *infoButton, *moreInfoCanvas, *buttonCanvas,
                *info, *closeMoreInfo, *moreInfoScroller, *pager, *targetContainer, PageTemplate(pagesMade), *moreInfoButton,
                analytics, *textures });
    }

    orvane::Button& Button(const std::string& path, Rect frame)
    {
        auto& element = ui.Create(path, buttons);
        element.Rect().SetFrame(frame);
        return element.AddButton();
    }

    // A page as the scene's template makes it; counts the instances it has made.
    static UiTree::Template PageTemplate(int& made)
    {
        return [&made](UiTree& tree, Element& parent, const std::string& path) -> Element& {
            ++made;
            auto& page = tree.Create(path, &parent);
            page.Rect().SetFrame({ 0, 0, 1080, 1920 });
            auto& image = tree.Create(path + "/_Image", &page);
            image.AddImage();
            image.AddFitter();
            image.AddPanel();
            auto& title = tree.Create(path + "/_Title", &page);
            title.AddText();
            title.AddPanel();
            return page;
        };
    }

    UiTree& ui;
    std::unique_ptr<GalleryTextures> textures;
    int pagesMade = 0;
    Panel* overlayCanvas = nullptr;
    Element* targetContainer = nullptr;
    Element* buttons = nullptr;
    Panel* buttonCanvas = nullptr;
    orvane::Button* closeButton = nullptr;
    orvane::Button* infoButton = nullptr;
    orvane::Button* moreInfoButton = nullptr;
    Panel* moreInfoCanvas = nullptr;
    orvane::Button* closeMoreInfo = nullptr;
    ScrollView* moreInfoScroller = nullptr;
    Element* sheetTitleElement = nullptr;
    Element* sheetContentElement = nullptr;
    ScrollView* sheetScroller = nullptr;
    orvane::Button* hideButton = nullptr;
    std::unique_ptr<InfoOverlay> info;
    std::unique_ptr<SwipePager> pager;
    std::unique_ptr<GalleryDetailOverlay> overlay;
};

}
