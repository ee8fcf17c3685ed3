/*
 * Drives the gallery's detail overlay through opening, dragging, its information sheet and
 * closing, with the loop's clock moved by hand. The fixture wires the overlay to a pager, a sheet
 * and a texture lookup; the tests then call Show, advance the loop and read back alphas, offsets,
 * textures and analytics reports. Time is the main input: several tests stop just before and just
 * after the moment a fade should end, so the sums of their Advance calls matter. Reports pile up
 * in one list until TakeReports empties it, so what a test leaves untaken counts towards its next
 * check.
 */
#include "screens/gallery_detail_overlay.h"

#include "tests/screens/gallery_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace orvane {
namespace {

// The overlay on five items, the third of which has a wide texture and the fifth none.
class GalleryDetailOverlayTest : public ::testing::Test, protected AppFixture {
protected:
    // Textures go in for asset-0 to asset-3 and not for asset-4, which gives the placeholder case.
    // Item 2 gets 1600 x 900 and the others 8 x 8, so a wide ratio can come from item 2 alone.
    // Item 1's title holds a single backslash, which its page is expected to drop.
    GalleryDetailOverlayTest()
    {
        analyticsService.status = DependencyStatus::Available;
        analytics.Init();
        items = MakeItems(5);
        items[1].Title = "Night\\Sky";
        model.SetGalleryItems(items);
        for (int i = 0; i < 4; ++i)
            model.TextureLookup().Insert("asset-" + std::to_string(i), SizedTexture(i == 2 ? 1600 : 8, i == 2 ? 900 : 8));
        parts.overlay->Init(model);
        parts.overlay->OnHidden.Subscribe([this] { ++hidden; });
    }

    // Opens at `index` and lets the fade, the pager's move and the page's fade-in end.
    void OpenAt(int index)
    {
        parts.overlay->Show(items, index);
        loop.Advance(GalleryDetailOverlay::FADE_SECONDS + 0.4 + 0.7);
    }
    GalleryImageDetailItem& Page(int index) { return *parts.overlay->Pages().at(std::size_t(index)); }
    std::vector<std::string> TakeReports() { return std::exchange(analyticsService.reports, {}); }

    std::vector<GalleryItemData> items;
    DetailOverlayParts parts { services, analytics, galleryImages };
    int hidden = 0;
};

TEST_F(GalleryDetailOverlayTest, InitLeavesEverythingHiddenAndTheSheetOneScreenDown)
{
    EXPECT_FALSE(parts.overlayCanvas->Owner().ActiveSelf());
    EXPECT_FALSE(parts.overlayCanvas->Interactive());
    EXPECT_FALSE(parts.overlayCanvas->BlocksInput());
    EXPECT_EQ(parts.overlayCanvas->Alpha(), 0);
    EXPECT_FALSE(parts.info->Sheet().Owner().ActiveSelf());
    EXPECT_EQ(parts.info->Sheet().OffsetMax().y, -1920);
    EXPECT_EQ(parts.info->ButtonCanvas().Alpha(), 0);
}

TEST_F(GalleryDetailOverlayTest, OpeningAtAnItemRestsOnItsPageOnlyAfterTheFade)
{
    parts.overlay->Show(items, 2);
    EXPECT_TRUE(parts.overlayCanvas->Owner().ActiveSelf());
    EXPECT_TRUE(parts.overlayCanvas->BlocksInput());
    EXPECT_TRUE(parts.overlayCanvas->Interactive());
    ASSERT_EQ(parts.overlay->Pages().size(), 5u);
    EXPECT_EQ(parts.pager->PageCount(), 5);

    // Stops at 0.45 s, just before the fade ends: the pager must still be at its start, with
    // nothing reported and no picture shown. The next step reaches 0.95 s, which takes in the rest
    // of the fade and the 0.4 s move to page 2.
    loop.Advance(0.45);
    EXPECT_EQ(parts.pager->Offset(), 0);
    EXPECT_TRUE(TakeReports().empty());
    EXPECT_EQ(Page(2).Image().TextureRef(), nullptr);

    loop.Advance(0.1 + 0.4);
    EXPECT_EQ(parts.pager->CurrentPage(), 2);
    EXPECT_EQ(TakeReports(), std::vector<std::string> { "screen Gallery Image: Title 2 | Gallery" });
    EXPECT_EQ(Page(2).Image().TextureRef(), model.TextureLookup().Find("asset-2"));
    // Holding a picture and showing it are separate: GalleryImageTexture is what a page keeps
    // ready, Image().TextureRef() what it displays. The neighbour, page 3, displays nothing until
    // a drag.
    EXPECT_EQ(Page(0).Image().TextureRef(), nullptr);
    EXPECT_EQ(Page(3).Image().TextureRef(), nullptr);
    EXPECT_TRUE(log.Contains("Transition complete: 2"));

    loop.Advance(0.6);
    EXPECT_FLOAT_EQ(Page(2).TitleCanvas().Alpha(), 1);
    EXPECT_FLOAT_EQ(Page(2).ImageCanvas().Alpha(), 1);
}

// There is no Advance here, so Show itself must prepare the pages, before the fade has run. Around
// page 3 the neighbours are 2 and 4: page 2 takes 1600 / 900 = 1.7777778, while page 1 is too far
// away for a picture but still has its title.
TEST_F(GalleryDetailOverlayTest, PagesNearTheCurrentOneTakeTheirTexturesProportionsAndTitles)
{
    parts.overlay->Show(items, 3);
    EXPECT_FLOAT_EQ(Page(2).Fitter().AspectRatio(), 1.7777778f);
    EXPECT_EQ(Page(1).Title().Text(), "NightSky");
    // No texture for the last item: the placeholder, square.
    EXPECT_TRUE(Page(4).GalleryImageTexture()->IsPlaceholder());
    EXPECT_FLOAT_EQ(Page(4).Fitter().AspectRatio(), 1.0f);
    // Two pages away: no picture held at all.
    EXPECT_EQ(Page(1).GalleryImageTexture(), nullptr);
    EXPECT_EQ(Page(0).GalleryImageTexture(), nullptr);
}

TEST_F(GalleryDetailOverlayTest, ADragThatSnapsBackFadesThePageOutAndInWithItsTextureAgain)
{
    OpenAt(2);
    TakeReports();
    parts.pager->BeginDrag();
    // The page is 1080 units wide, so 60 is under 6 % of it and the pager returns to page 2; the
    // 300 and 600 used in later tests are enough to move on to page 3.
    parts.pager->DragBy(-60);
    EXPECT_TRUE(log.Contains("On screen changed"));
    parts.pager->EndDrag(0.0f);
    loop.Advance(0.2);
    EXPECT_LT(Page(2).TitleCanvas().Alpha(), 1);

    // The page comes back before its fade-out would have ended; that end must not clear it.
    loop.Advance(1.0);
    EXPECT_EQ(parts.pager->CurrentPage(), 2);
    EXPECT_EQ(Page(2).Image().TextureRef(), model.TextureLookup().Find("asset-2"));
    EXPECT_FLOAT_EQ(Page(2).ImageCanvas().Alpha(), 1);
    EXPECT_EQ(TakeReports(), std::vector<std::string> { "screen Gallery Image: Title 2 | Gallery" });
}

TEST_F(GalleryDetailOverlayTest, SwipingToTheNextPageClearsTheOldOne)
{
    OpenAt(2);
    TakeReports();
    parts.pager->BeginDrag();
    parts.pager->DragBy(-600);
    parts.pager->EndDrag(0.0f);
    loop.Advance(1.0);
    EXPECT_EQ(parts.pager->CurrentPage(), 3);
    EXPECT_EQ(Page(2).Image().TextureRef(), nullptr);
    EXPECT_NE(Page(3).Image().TextureRef(), nullptr);
    EXPECT_EQ(TakeReports(), std::vector<std::string> { "screen Gallery Image: Title 3 | Gallery" });
}

TEST_F(GalleryDetailOverlayTest, ADragShowsTheNeighboursPicturesAndOnlyThePageItRestsOnIsReported)
{
    OpenAt(2);
    TakeReports();
    parts.pager->BeginDrag();
    parts.pager->DragBy(-300);
    for (int neighbour : { 1, 3 }) {
        SCOPED_TRACE(neighbour);
        EXPECT_NE(Page(neighbour).Image().TextureRef(), nullptr);
        // Checked without an Advance: both neighbours, not just the one being pulled in, must be
        // fully opaque as soon as the page is dragged, with no fade-in of their own.
        EXPECT_FLOAT_EQ(Page(neighbour).ImageCanvas().Alpha(), 1);
    }
    EXPECT_EQ(Page(3).Image().TextureRef(), model.TextureLookup().Find("asset-3"));
    EXPECT_TRUE(TakeReports().empty());
    parts.pager->EndDrag(0.0f);
    loop.Advance(1.0);
    EXPECT_EQ(parts.pager->CurrentPage(), 3);
    EXPECT_EQ(TakeReports(), std::vector<std::string> { "screen Gallery Image: Title 3 | Gallery" });
    // The neighbour the pager did not come to rest on fades out and lets its picture go.
    EXPECT_EQ(Page(1).Image().TextureRef(), nullptr);
    EXPECT_EQ(Page(1).GalleryImageTexture(), nullptr);
    EXPECT_NE(Page(4).GalleryImageTexture(), nullptr) << "the new neighbour holds its picture for the next drag";
}

TEST_F(GalleryDetailOverlayTest, APageShowsTheGridsPictureUntilItsOwnArrives)
{
    HeldBatchLoader loader;
    galleryImages.SetLoader(&loader);
    std::vector<AssetData> assets;
    for (int i = 0; i < 5; ++i)
        assets.push_back({ "asset-" + std::to_string(i), "", "//images.ctfassets.net/space/" + std::to_string(i) + ".jpg", 1 });
    model.SetAssetData(assets);
    const auto grid = model.TextureLookup().Find("asset-2");

    OpenAt(2);
    EXPECT_EQ(Page(2).Image().TextureRef(), grid);
    // The page's own picture is asked at the screen's width, of the Images API.
    const auto own = std::find_if(loader.batches.begin(), loader.batches.end(),
        [](const HeldBatchLoader::Batch& batch) { return batch.urls == std::vector<std::string> { "https://images.ctfassets.net/space/2.jpg" }; });
    ASSERT_NE(own, loader.batches.end());
    EXPECT_EQ(own->settings.place, galleryImages.Sizes().detail);
    // The batch lists the plain address; the width and format are added by the sizedAddress
    // function in its settings.
    EXPECT_EQ(own->settings.sizedAddress(own->urls.front()), "https://images.ctfassets.net/space/2.jpg?w=1080&fm=webp");

    const auto detail = SizedTexture(1080, 608);
    loader.Finish(std::size_t(own - loader.batches.begin()), { detail });
    EXPECT_EQ(Page(2).Image().TextureRef(), detail);
    // 1080 / 608 is about 1.7763, near the grid picture's 1.7778 but far enough from it to show
    // that the ratio was taken anew.
    EXPECT_FLOAT_EQ(Page(2).Fitter().AspectRatio(), 1080.0f / 608.0f);
    // The loader is a local of this test and ends before the fixture does, so the pointer to it is
    // taken back.
    galleryImages.SetLoader(nullptr);
}

TEST_F(GalleryDetailOverlayTest, TheInformationSheetReportsItsScreenThenTheTapAndFadesTheButtons)
{
    OpenAt(2);
    TakeReports();
    auto tap = ui.Tap(parts.infoButton->Owner());
    ASSERT_TRUE(tap.Accepted()) << tap.reason;
    EXPECT_EQ(TakeReports(), (std::vector<std::string> { "screen Gallery Info: Title 2 | Gallery", "click gallery_info_request=Title 2" }));
    EXPECT_TRUE(parts.info->Sheet().Owner().ActiveSelf());
    EXPECT_EQ(parts.info->Title().Text(), "Title 2");
    EXPECT_NE(parts.info->Content().Text().find("<b>2</b>"), std::string::npos);

    loop.Advance(0.2);
    EXPECT_NEAR(parts.buttonCanvas->Alpha(), 0.5, 0.05);
    loop.Advance(0.2);
    EXPECT_FLOAT_EQ(parts.buttonCanvas->Alpha(), 0);

    // Ease-out-expo: half the time leaves 2^-5 of the way.
    loop.Advance(0.5);
    // 0.9 s have passed since the tap, half of the 1.8 s slide. 2^-5 is 1 / 32, so 1920 / 32 = 60
    // units remain, with one unit allowed either way.
    EXPECT_NEAR(parts.info->Sheet().OffsetMax().y, -1920 * std::pow(2.0, -5.0), 1.0);
    loop.Advance(0.9);
    EXPECT_EQ(parts.info->Sheet().OffsetMax().y, 0);
    EXPECT_EQ(parts.info->ButtonCanvas().Alpha(), 0);
    loop.Advance(0.5);
    EXPECT_FLOAT_EQ(parts.info->ButtonCanvas().Alpha(), 1);
    EXPECT_FLOAT_EQ(parts.info->TitleCanvas().Alpha(), 1);
    EXPECT_FLOAT_EQ(parts.info->ContentCanvas().Alpha(), 1);

    parts.sheetScroller->SetVerticalNormalizedPosition(0.2f);
    ASSERT_TRUE(ui.Tap(*ui.Find("InfoOverlay/_HideButton")).Accepted());
    // Closing runs in sequence: at 1.6 s the overlay's buttons are still out, by 1.75 s the sheet
    // is one screen down, and 0.4 s after that the buttons are back.
    loop.Advance(1.6);
    EXPECT_FLOAT_EQ(parts.buttonCanvas->Alpha(), 0);
    loop.Advance(0.15);
    EXPECT_EQ(parts.info->Sheet().OffsetMax().y, -1920);
    EXPECT_EQ(parts.sheetScroller->VerticalNormalizedPosition(), 1);
    EXPECT_TRUE(parts.info->Sheet().Owner().ActiveSelf());
    loop.Advance(0.4);
    EXPECT_FLOAT_EQ(parts.buttonCanvas->Alpha(), 1);
    EXPECT_EQ(parts.info->TitleCanvas().Alpha(), 0);
}

TEST_F(GalleryDetailOverlayTest, TheSheetDecodesTheManifestsEscapesOnce)
{
    // In a raw string these are literal characters: a backslash followed by n, and four
    // backslashes before stars. The sheet must show one backslash there, show the quotes without
    // theirs, and hold no backslash followed by n. The edit comes before OpenAt because Show is
    // handed this list.
    items[2].Description = R"(Line one\nline \"two\" and C:\\\\stars)";
    OpenAt(2);
    parts.moreInfoButton->OnClick.Raise();
    const auto& text = parts.info->Content().Text();
    EXPECT_NE(text.find("\"two\""), std::string::npos) << text;
    EXPECT_NE(text.find("C:\\stars"), std::string::npos) << text;
    EXPECT_EQ(text.find("\\n"), std::string::npos) << text;
    EXPECT_EQ(TakeReports().size(), 3u);
}

TEST_F(GalleryDetailOverlayTest, ClosingHidesTheOverlayThenEmptiesEveryPage)
{
    OpenAt(2);
    parts.moreInfoScroller->SetVerticalNormalizedPosition(0.3f);
    ASSERT_TRUE(ui.Tap(parts.closeButton->Owner()).Accepted());
    // 0.45 s falls just short of the fade's end and 0.55 s just past it, so OnHidden must wait for
    // the fade and be raised once.
    loop.Advance(0.45);
    EXPECT_EQ(hidden, 0);
    loop.Advance(0.1);
    EXPECT_EQ(hidden, 1);
    EXPECT_FALSE(parts.overlayCanvas->Owner().ActiveSelf());
    EXPECT_FALSE(parts.overlayCanvas->BlocksInput());
    EXPECT_EQ(parts.moreInfoScroller->VerticalNormalizedPosition(), 1);
    // Pages keep their pictures through the fade and are emptied afterwards; clearing them earlier
    // would blank the page while the overlay is still visible.
    EXPECT_NE(Page(2).Image().TextureRef(), nullptr);
    loop.Advance(0.4);
    for (auto& page : parts.overlay->Pages())
        EXPECT_EQ(page->Image().TextureRef(), nullptr);
}

TEST_F(GalleryDetailOverlayTest, ASecondOpeningReusesThePagesWithTheNewCollection)
{
    OpenAt(2);
    parts.closeButton->OnClick.Raise();
    loop.Advance(1.0);
    const int made = parts.pagesMade;
    // A changed title shows that the reused pages take their data afresh; with the old data the
    // report would say Title 0.
    items[0].Title = "Renamed";
    TakeReports();
    OpenAt(0);
    EXPECT_EQ(parts.pagesMade, made);
    EXPECT_EQ(parts.pager->PageCount(), 5);
    EXPECT_EQ(TakeReports(), std::vector<std::string> { "screen Gallery Image: Renamed | Gallery" });
}

TEST_F(GalleryDetailOverlayTest, ASecondInformationPanelClosesToTheTop)
{
    // Activated by hand, as no control opens it. At 0.55 s the panel is still there and at 0.65 s
    // it is gone.
    parts.moreInfoCanvas->Owner().SetActive(true);
    parts.moreInfoScroller->SetVerticalNormalizedPosition(0.4f);
    parts.closeMoreInfo->OnClick.Raise();
    loop.Advance(0.55);
    EXPECT_TRUE(parts.moreInfoCanvas->Owner().ActiveSelf());
    loop.Advance(0.1);
    EXPECT_FALSE(parts.moreInfoCanvas->Owner().ActiveSelf());
    EXPECT_EQ(parts.moreInfoScroller->VerticalNormalizedPosition(), 1);
}

TEST_F(GalleryDetailOverlayTest, AnEmptyCollectionMakesNoPagesAndTheButtonsFindNoItem)
{
    parts.overlay->Show({}, 0);
    EXPECT_TRUE(parts.overlay->SlidesInited());
    EXPECT_EQ(parts.pager->PageCount(), 0);
    loop.Advance(1.0);
    parts.infoButton->OnClick.Raise();
    EXPECT_TRUE(TakeReports().empty());
    EXPECT_FALSE(parts.info->Sheet().Owner().ActiveSelf());
}

}
}
