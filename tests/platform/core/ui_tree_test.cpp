#include "platform/core/ui.h"
#include "platform/core/ui_tree.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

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
    cover.GetPanel()->SetBlocksInput(true);
    cover.SetActive(false);
    EXPECT_EQ(tree.Tap(button).outcome, TapResult::Outcome::Clicked);
}


// One rule for a panel, as drags already had it: one that lets input through hands the tap to what
// lies below it; one that blocks input but is not interactive keeps it from everything.
TEST(UiTree, APanelThatLetsInputThroughHandsTheTapToTheButtonBelow)
{
    struct Case {
        const char* name;
        bool blocks;
        bool interactive;
        int below;
        int above;
        const char* reason;
    };
    const Case cases[] = {
        { "open", true, true, 0, 1, "" },
        { "lets input through", false, true, 1, 0, "lets input through" },
        { "not interactive", true, false, 0, 0, "not interactive" },
    };
    UiTree tree;
    auto& below = tree.Create("Screen/Button");
    below.Rect().SetFrame({ 100, 100, 200, 100 });
    int belowClicks = 0;
    below.AddButton().OnClick.Subscribe([&] { ++belowClicks; });
    auto& layer = tree.Create("Layer");
    auto& panel = layer.AddPanel();
    auto& above = tree.Create("Layer/Button", &layer);
    above.Rect().SetFrame({ 100, 100, 200, 100 });
    int aboveClicks = 0;
    above.AddButton().OnClick.Subscribe([&] { ++aboveClicks; });
    for (const auto& c : cases) {
        belowClicks = aboveClicks = 0;
        panel.SetBlocksInput(c.blocks);
        panel.SetInteractive(c.interactive);
        EXPECT_EQ(tree.CheckTap(above).reason, c.reason) << c.name;
        tree.TapAt({ 150, 150 });
        EXPECT_EQ(belowClicks, c.below) << c.name;
        EXPECT_EQ(aboveClicks, c.above) << c.name;
    }
}

TEST(UiTree, AButtonScrolledOutOfItsViewTakesNoTapAndNoneDrawnAboveTheCentreIsStolen)
{
    UiTree tree;
    auto& viewport = tree.Create("List");
    viewport.Rect().SetFrame({ 0, 0, 1080, 500 });
    auto& content = tree.Create("List/Content", &viewport);
    content.Rect().SetFrame({ 0, 0, 1080, 2000 });
    viewport.AddScroll().SetContent(&content);
    auto& row = tree.Create("List/Row", &content);
    row.Rect().SetFrame({ 0, 600, 1080, 100 });
    int rowClicks = 0;
    row.AddButton().OnClick.Subscribe([&] { ++rowClicks; });
    EXPECT_EQ(tree.TapAt({ 500, 650 }).reason, "nothing to tap there") << "the row lies below the view's edge";
    EXPECT_EQ(rowClicks, 0);

    auto& top = tree.Create("Top");
    top.Rect().SetFrame({ 400, 0, 300, 300 });
    top.AddButton();
    auto& small = tree.Create("Small");
    small.Rect().SetFrame({ 500, 100, 100, 100 });
    small.AddButton();
    EXPECT_EQ(tree.CheckTap(top).reason, "covered by Small") << "a finger at Top's centre reaches Small, drawn above it";
    EXPECT_TRUE(tree.Tap(top).Accepted()) << "a screen reader's press goes to the element itself";
}
// A view walks only what changed since it last looked: every kind of change marks the element
// and the elements above it, and nothing beside it.
TEST(UiTree, AChangeMarksTheElementAndTheElementsAboveItOnly)
{
    UiTree tree;
    auto& list = tree.Create("List");
    auto& row = tree.Create("List/Row", &list);
    auto& label = tree.Create("List/Row/Label", &row);
    label.AddText();
    auto& other = tree.Create("List/Other", &list);
    other.AddImage();
    auto& slider = tree.Create("Slider");
    slider.AddSlider();

    struct Case {
        const char* change;
        Element* element;
        std::function<void()> apply;
    };
    std::vector<Case> cases {
        { "text", &label, [&] { label.GetText()->SetText("Hello"); } },
        { "frame", &label, [&] { label.Rect().SetFrame({ 0, 0, 10, 10 }); } },
        { "active", &label, [&] { label.SetActive(false); } },
        { "style", &label, [&] { label.SetStyle("title"); } },
        { "picture", &other, [&] { other.GetImage()->SetSource("earth.png"); } },
        { "slider range", &slider, [&] { slider.GetSlider()->SetRange(0, 100); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        auto before = tree.Revision();
        std::vector<std::pair<Element*, std::uint64_t>> untouched;
        for (auto* e : tree.DrawOrder())
            if (e != c.element && !e->IsAncestorOf(*c.element))
                untouched.emplace_back(e, e->SubtreeSerial());
        c.apply();
        EXPECT_GT(tree.Revision(), before);
        EXPECT_EQ(c.element->ChangeSerial(), tree.Revision());
        for (auto* up = c.element; up; up = up->Parent())
            EXPECT_EQ(up->SubtreeSerial(), tree.Revision()) << up->Path();
        EXPECT_LT(c.element->Parent()->ChangeSerial(), tree.Revision()) << "the parent itself did not change";
        for (auto [e, serial] : untouched)
            EXPECT_EQ(e->SubtreeSerial(), serial) << e->Path();
    }

    auto revision = tree.Revision();
    label.GetText()->SetText("Hello");
    slider.GetSlider()->SetRange(0, 100);
    EXPECT_EQ(tree.Revision(), revision) << "setting what is already there is no change";
}

TEST(UiTree, ANewElementMarksItsParentsSubtree)
{
    UiTree tree;
    auto& list = tree.Create("List");
    auto serial = list.SubtreeSerial();
    auto& row = tree.Create("List/Row", &list);
    EXPECT_GT(list.SubtreeSerial(), serial);
    EXPECT_EQ(row.ChangeSerial(), tree.Revision());
    EXPECT_EQ(tree.Root().SubtreeSerial(), tree.Revision());
}

TEST(UiTree, TheWorldRectFromTheParentsMatchesTheOneFoundWalkingUp)
{
    UiTree tree;
    auto& viewport = tree.Create("View");
    viewport.Rect().SetFrame({ 10, 100, 1000, 800 });
    auto& content = tree.Create("View/Content", &viewport);
    content.Rect().SetFrame({ 0, 0, 1000, 3000 });
    viewport.AddScroll().SetContent(&content);
    viewport.GetScroll()->SetVerticalNormalizedPosition(0.25f);
    auto& stretched = tree.Create("View/Content/Fill", &content);
    stretched.Rect().SetOffsetMax({ -20, -30 });
    stretched.Rect().SetAnchoredPosition({ 5, 7 });
    for (auto* e : { &viewport, &content, &stretched }) {
        auto parent = e->Parent()->Rect().WorldRect();
        auto walked = e->Rect().WorldRect();
        auto given = e->Rect().WorldRectIn(parent);
        EXPECT_EQ(given.x, walked.x);
        EXPECT_EQ(given.y, walked.y);
        EXPECT_EQ(given.width, walked.width);
        EXPECT_EQ(given.height, walked.height);
    }
}
}
}
