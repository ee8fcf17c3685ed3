#include "scene/scene_builders.h"

#include "content/content_controller.h"
#include "content/content_model.h"
#include "content/file_utility.h"
#include "content/gallery_textures.h"
#include "platform/backends/image_loading/image_disk_cache.h"
#include "platform/core/log.h"
#include "platform/core/settings.h"
#include "platform/core/pager.h"
#include "screens/about_screen.h"
#include "screens/gallery_detail_overlay.h"
#include "screens/gallery_module.h"
#include "screens/imge_load_screen.h"
#include "screens/info_overlay.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace orvane {

namespace {

constexpr float SCREEN_WIDTH = 1080;
constexpr float SCREEN_HEIGHT = 1920;
constexpr float GRID_MARGIN = 30;

Element& Framed(UiTree& tree, const std::string& path, Element& parent, Rect frame, std::string style)
{
    auto& element = tree.Create(path, &parent);
    element.SetStyle(std::move(style));
    element.Rect().SetFrame(frame);
    return element;
}

// A grid cell: a tap target over the item's picture. The grid sizes the cell; the parts fill it.
Element& MakeCell(UiTree& tree, Element& parent, const std::string& path)
{
    auto& cell = tree.Create(path, &parent);
    cell.SetStyle("grid-cell");
    auto& image = tree.Create(path + "/_ImageContainer", &cell);
    image.SetStyle("picture");
    image.AddImage().SetPreserveAspect(true);
    image.AddFitter();
    auto& button = tree.Create(path + "/_Button", &cell);
    button.SetStyle("cell-button");
    button.AddButton().SetAccessibleName("Open image");
    return cell;
}

// A page of the detail pager: the picture between the close button and the title, the title
// above the buttons at the bottom.
Element& MakePage(UiTree& tree, Element& parent, const std::string& path)
{
    auto& page = Framed(tree, path, parent, { 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT }, "");
    auto& image = Framed(tree, path + "/_Image", page, { 0, 200, SCREEN_WIDTH, 1000 }, "picture");
    image.AddImage().SetPreserveAspect(true);
    image.AddFitter();
    image.AddPanel().SetBlocksInput(false);
    auto& title = Framed(tree, path + "/_Title", page, { 60, 1260, 960, 160 }, "detail-title");
    title.AddText();
    title.AddPanel().SetBlocksInput(false);
    return page;
}

// The download progress: a bar and a percentage over the module's area, outside the module.
ImgeLoadScreen& BuildLoadScreen(Scene::Parts& parts, Element& screen, Rect area)
{
    auto& canvas = MakeFramed(parts, "ImgeLoadScreen/_Canvas", &screen, area, "progress");
    auto& fill = MakeFramed(parts, "ImgeLoadScreen/_ProgressFill", &canvas, { 240, 820, 600, 24 }, "progress-fill").AddFill();
    auto& text = *MakeLabel(parts, "ImgeLoadScreen/_ProgressText", &canvas, { 240, 880, 600, 100 }, "0%", "caption").GetText();
    parts.gallery.loadScreen = std::make_unique<ImgeLoadScreen>(*parts.services, canvas.AddPanel(), fill, text);
    return *parts.gallery.loadScreen;
}

InfoOverlay& BuildInfoSheet(Scene::Parts& parts, Element& overlay)
{
    // The sheet stretches over the overlay; its upper-right offset is what slides, so at rest its top
    // inset is 0 and hidden it starts one screen height lower.
    // The sheet itself is see-through; its surface starts below the picture's upper part.
    auto& sheet = MakeElement(parts, "InfoOverlay/_Sheet", &overlay);
    MakeFramed(parts, "InfoOverlay/_Surface", &sheet, { 0, 560, SCREEN_WIDTH, SCREEN_HEIGHT - 560 + 60 }, "sheet");
    auto& hide = MakeButton(parts, "InfoOverlay/_HideButton", &sheet, { 920, 590, 120, 120 }, "\u2715", "Hide information", "close-button");
    auto& hidePanel = hide.Owner().AddPanel();
    parts.input.AddCloseButton(hide.Owner());
    auto& scrollElement = MakeFramed(parts, "InfoOverlay/_Scroller", &sheet, { 0, 730, SCREEN_WIDTH, SCREEN_HEIGHT - 730 }, "scroll");
    auto& scroller = scrollElement.AddScroll();
    auto& content = MakeFramed(parts, "InfoOverlay/_Scroller/Content", &scrollElement, { 0, 0, SCREEN_WIDTH, 1400 });
    scroller.SetContent(&content);
    auto& title = MakeLabel(parts, "InfoOverlay/_Title", &content, { 60, 0, 960, 140 }, "", "heading");
    auto& body = MakeLabel(parts, "InfoOverlay/_Content", &content, { 60, 160, 960, 1200 }, "", "rich-body");
    title.GetText()->SetRichText(true);
    body.GetText()->SetRichText(true);
    // The texts fade; they never take a tap meant for the links or the button.
    auto& titlePanel = title.AddPanel();
    titlePanel.SetBlocksInput(false);
    auto& bodyPanel = body.AddPanel();
    bodyPanel.SetBlocksInput(false);
    parts.gallery.infoOverlay = std::make_unique<InfoOverlay>(*parts.services, sheet, *title.GetText(), *body.GetText(), titlePanel,
        bodyPanel, sheet.Rect(), hide, hidePanel, scroller);
    return *parts.gallery.infoOverlay;
}

GalleryDetailOverlay& BuildDetailOverlay(Scene::Parts& parts)
{
    // Above the whole About screen, navigation bar included.
    auto& overlay = MakeFramed(parts, "GalleryDetailOverlay/_Canvas", parts.layers.states, { 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT }, "overlay");
    auto& canvas = overlay.AddPanel();
    auto& target = MakeFramed(parts, "GalleryDetailOverlay/_ImageSwipe", &overlay, { 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT }, "pager");
    parts.gallery.pager = std::make_unique<SwipePager>(parts.loop);
    parts.gallery.pager->SetPageWidth(SCREEN_WIDTH);
    parts.gallery.pagerArea = &target;
    parts.input.AttachPager(target, *parts.gallery.pager);

    // Nothing in the app opens the second information panel; it starts and stays closed.
    auto& moreInfo = MakeFramed(parts, "GalleryDetailOverlay/_MoreInfoCanvas", &overlay, { 0, 560, SCREEN_WIDTH, SCREEN_HEIGHT - 560 }, "sheet");
    auto& moreInfoCanvas = moreInfo.AddPanel();
    auto& closeMoreInfo = MakeButton(parts, "GalleryDetailOverlay/_CloseMoreInfoButton", &moreInfo, { 920, 30, 120, 120 }, "\u2715", "Close", "close-button");
    auto& moreInfoScroller = MakeFramed(parts, "GalleryDetailOverlay/_MoreInfoScroller", &moreInfo, { 0, 170, SCREEN_WIDTH, 1100 }, "scroll").AddScroll();
    moreInfo.SetActive(false);

    // The button layer lets drags and taps between its buttons through to the pager: it has no area
    // of its own to cover the pager with. It still takes input, since a panel that does not would
    // leave its buttons out of reach and the overlay without a way to close.
    auto& buttons = MakeFramed(parts, "GalleryDetailOverlay/_ButtonCanvas", &overlay, { 0, 0, 0, 0 });
    auto& buttonCanvas = buttons.AddPanel();
    auto& close = MakeButton(parts, "GalleryDetailOverlay/_CloseButton", &buttons, { 920, 48, 120, 120 }, "\u2715", "Close", "close-button");
    auto& info = MakeButton(parts, "GalleryDetailOverlay/_InfoButton", &buttons, { 60, 1680, 120, 120 }, "i", "Image information", "icon-button");
    auto& more = MakeButton(parts, "GalleryDetailOverlay/_MoreInfoButton", &buttons, { 200, 1680, 320, 120 }, "More info", "More information", "text-button");
    for (auto* closing : { &close, &closeMoreInfo })
        parts.input.AddCloseButton(closing->Owner());

    auto& sheet = BuildInfoSheet(parts, overlay);
    parts.gallery.detailOverlay = std::make_unique<GalleryDetailOverlay>(*parts.services,
        GalleryDetailOverlay::Parts { overlay, canvas, close, info, moreInfoCanvas, buttonCanvas, sheet, closeMoreInfo, moreInfoScroller,
            *parts.gallery.pager, target, MakePage, more, *parts.analyticsController, *parts.gallery.textures });
    return *parts.gallery.detailOverlay;
}

// The memory cache's budget: the setting in MiB, or the phone-sized default for a value that is
// not a positive whole number.
std::size_t MemoryBudget(const Settings& settings)
{
    const std::string text = settings.Get(Settings::GALLERY_MEMORY_MIB);
    if (text.empty())
        return TextureCache::DEFAULT_BUDGET_BYTES;
    char* end = nullptr;
    const unsigned long long mebibytes = std::strtoull(text.c_str(), &end, 10);
    // A budget is a byte count: on a 32-bit build (wasm) 4096 MiB and more would wrap around.
    constexpr unsigned long long MAX_MEBIBYTES = std::min<unsigned long long>(64 * 1024, std::numeric_limits<std::size_t>::max() >> 20);
    if (end == text.c_str() || *end != '\0' || mebibytes == 0 || mebibytes > MAX_MEBIBYTES) {
        DebugLog::Warning("Setting " + std::string(Settings::GALLERY_MEMORY_MIB) + " = \"" + text
            + "\" is not a size in MiB from 1 to " + std::to_string(MAX_MEBIBYTES) + "; keeping " + std::to_string(TextureCache::DEFAULT_BUDGET_BYTES >> 20));
        return TextureCache::DEFAULT_BUDGET_BYTES;
    }
    return std::size_t(mebibytes) << 20;
}

// Room for a gallery of thousands at its grid's and pages' sizes: a grid picture is a few KB, and one
// evicted from the disk would be downloaded again when its cell comes back.
constexpr std::size_t MAX_CACHED_PICTURES = 5000;

}

std::unique_ptr<ImageDiskCache> OpenGalleryDiskCache(const Scene::Parts& parts)
{
    ImageDiskCacheOptions options;
    options.folder = ImageDiskCache::FolderIn(parts.fileUtility->GetCacheFolderPath());
    options.maxFilesPerFolder = MAX_CACHED_PICTURES;
    return ImageDiskCache::Open(options);
}

namespace {

void BuildImageLoader(Scene::Parts& parts)
{
    auto& gallery = parts.gallery;
    BuildPlatformImageLoader(parts);
    parts.galleryImages->SetLoader(gallery.imageLoader.get());
    gallery.textures = std::make_unique<GalleryTextures>(*parts.galleryImages);
    parts.contentModel->TextureLookup().SetBudgetBytes(MemoryBudget(parts.settings));
}

}

std::unique_ptr<GalleryModule> BuildGallery(Scene::Parts& parts, Element& screen, Panel& canvas, ScrollView& scroller, Element& content)
{
    BuildImageLoader(parts);
    auto& loadScreen = BuildLoadScreen(parts, screen, canvas.Owner().Rect().Frame().value_or(Rect { 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT }));
    auto& overlay = BuildDetailOverlay(parts);
    // The grid is the scroll content (`content` is the scrolling area): its height, set by the
    // grid from its rows, is the scroll range.
    auto& container = MakeFramed(parts, "GalleryModule/_GalleryItemContainer", &content,
        { GRID_MARGIN, 0, SCREEN_WIDTH - 2 * GRID_MARGIN, 0 }, "grid");
    scroller.SetContent(&container);
    auto& grid = container.AddGrid();
    grid.SetColumns(GalleryModule::COLUMNS);
    auto module = std::make_unique<GalleryModule>(*parts.services, canvas, &scroller, container, MakeCell, grid, overlay, loadScreen,
        *parts.gallery.textures);
    parts.gallery.module = module.get();
    return module;
}

void ConnectGallery(Scene::Parts& parts, AboutScreen& screen)
{
    if (parts.gallery.module)
        parts.gallery.module->_AboutScreen = &screen;
}

}

namespace orvane {

GalleryParts::GalleryParts() = default;
GalleryParts::~GalleryParts() = default;
GalleryParts::GalleryParts(GalleryParts&&) noexcept = default;

}
