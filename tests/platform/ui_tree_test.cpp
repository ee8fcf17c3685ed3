/*
 * Builds small trees by hand and taps them, by point or by element, to check that hit testing
 * follows scroll offsets and respects panels lying on top.
 */
#include "platform/ui.h"
#include "platform/ui_tree.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(UiTree, ScrolledContentIsTappedWhereTheScrollPositionPutsIt)
{
    UiTree tree;
    auto& viewport = tree.Create("Module/_Scroller");
    viewport.Rect().SetFrame({ 0, 0, 1080, 1000 });
    auto& content = tree.Create("Module/Content", &viewport);
    content.Rect().SetFrame({ 0, 0, 1080, 3000 });
    viewport.AddScroll().SetContent(&content);
    auto& link = tree.Create("Module/Button", &content);
    link.Rect().SetFrame({ 0, 2500, 1080, 100 });
    int clicks = 0;
    link.AddButton().OnClick.Subscribe([&] { ++clicks; });

    EXPECT_EQ(link.Rect().WorldRect().y, 2500);
    // Position 0 is the bottom end: the content moves up by 3000 - 1000 = 2000, so the link goes
    // from 2500 to 500 and covers y 500 to 600.
    viewport.GetScroll()->SetVerticalNormalizedPosition(0);
    EXPECT_EQ(link.Rect().WorldRect().y, 500);
    EXPECT_TRUE(tree.TapAt({ 500, 550 }).Accepted());
    EXPECT_EQ(clicks, 1);
}

TEST(UiTree, APanelThatBlocksInputAboveAButtonRefusesTheTapNamingIt)
{
    UiTree tree;
    auto& button = tree.Create("Screen/Button");
    button.Rect().SetFrame({ 100, 100, 200, 100 });
    button.AddButton();
    auto& cover = tree.Create("Overlay/_Canvas");
    cover.AddPanel();
    auto result = tree.Tap(button);
    EXPECT_EQ(result.reason, "covered by Overlay/_Canvas");
    cover.GetPanel()->SetBlocksInput(false);
    EXPECT_EQ(tree.Tap(button).outcome, TapResult::Outcome::Clicked);
    // Blocking is turned on again so that only the inactive state can explain the click that
    // follows.
    cover.GetPanel()->SetBlocksInput(true);
    cover.SetActive(false);
    EXPECT_EQ(tree.Tap(button).outcome, TapResult::Outcome::Clicked);
}

}
}
