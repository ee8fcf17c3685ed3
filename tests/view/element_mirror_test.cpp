#include "view/element_mirror.h"

#include "platform/core/frame_loop.h"
#include "platform/core/texture.h"
#include "platform/core/ui.h"
#include "platform/core/ui_tree.h"
#include "tests/view/qt_test_application.h"
#include "view/qt_view.h"
#include "view/qt_view_impl.h"

#include <QAccessible>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace orvane {
namespace {

constexpr int ROWS = 300;
constexpr float ROW_HEIGHT = 100;
constexpr float VIEW_HEIGHT = 1000;

int CountItems(const QQuickItem& item)
{
    int count = 1;
    for (auto* child : item.childItems())
        count += CountItems(*child);
    return count;
}

// A list of ROWS labelled buttons in a scroll view one tenth of its length, beside a panel whose
// label stretches over it.
class ElementMirrorTest : public ::testing::Test {
protected:
    ElementMirrorTest()
    {
        test::QtApplication();
        panel = &tree.Create("Panel");
        panel->Rect().SetFrame({ 0, 0, 1080, 200 });
        stretched = &tree.Create("Panel/Title", panel);
        stretched->SetStyle("title");
        stretched->AddText().SetText("Gallery");

        auto& scrollElement = tree.Create("List");
        scrollElement.Rect().SetFrame({ 0, 400, 1080, VIEW_HEIGHT });
        scroll = &scrollElement.AddScroll();
        content = &tree.Create("List/Content", &scrollElement);
        content->Rect().SetFrame({ 0, 0, 1080, ROWS * ROW_HEIGHT });
        scroll->SetContent(content);
        for (int i = 0; i < ROWS; ++i) {
            auto& row = tree.Create("List/Row" + std::to_string(i), content);
            row.SetStyle("button");
            row.Rect().SetFrame({ 0, i * ROW_HEIGHT, 1080, ROW_HEIGHT });
            row.AddButton().SetAccessibleName("Row " + std::to_string(i));
            auto& caption = tree.Create("List/Row" + std::to_string(i) + "/Caption", &row);
            caption.AddText().SetText("Row " + std::to_string(i));
            rows.push_back(&row);
        }
        view = std::make_unique<QtView>();
        view->Attach(tree, nullptr);
        view->Sync();
    }

    ElementMirror& Mirror() { return *view->Internals().mirror; }
    QQuickItem* Item(const Element& element) { return Mirror().ItemFor(element); }
    QQuickWindow& Window() { return *static_cast<QQuickWindow*>(view->Window()); }
    // A row's item is in the drawn scene, not only made.
    bool Drawn(const Element& element) { return Item(element) && Item(element)->window() == &Window(); }

    UiTree tree;
    Element* panel;
    Element* stretched;
    ScrollView* scroll;
    Element* content;
    std::vector<Element*> rows;
    std::unique_ptr<QtView> view;
};

TEST_F(ElementMirrorTest, AChangedElementIsSyncedAgainAndTheUnchangedOnesAreNotRead)
{
    auto& caption = *rows[3]->Children().front();
    caption.GetText()->SetText("Third");
    view->Sync();
    EXPECT_EQ(Mirror().ElementsSynced(), 1u) << "the caption alone; its parents are only passed through";
    EXPECT_EQ(Mirror().LabelFor(caption)->property("text").toString(), QStringLiteral("Third"));

    // A parent that changes size brings its stretching children along.
    panel->Rect().SetFrame({ 0, 0, 1080, 300 });
    view->Sync();
    EXPECT_EQ(Mirror().ElementsSynced(), 2u) << "the panel and its stretching title";
    EXPECT_EQ(Item(*stretched)->height(), 300);

    // A subtree that changes while hidden is right when shown again.
    panel->SetActive(false);
    view->Sync();
    stretched->GetText()->SetText("Pictures");
    view->Sync();
    EXPECT_EQ(Mirror().LabelFor(*stretched)->property("text").toString(), QStringLiteral("Gallery")) << "not drawn, not synced";
    panel->SetActive(true);
    view->Sync();
    EXPECT_TRUE(Item(*panel)->isVisible());
    EXPECT_EQ(Mirror().LabelFor(*stretched)->property("text").toString(), QStringLiteral("Pictures"));
}

TEST_F(ElementMirrorTest, AScrollMovesTheContentsItemAndNotItsRows)
{
    auto* row = Item(*rows[5]);
    auto rowPosition = row->position();
    auto contentY = Item(*content)->y();
    scroll->DragBy(-ROW_HEIGHT / 2);
    view->Sync();
    EXPECT_NEAR(Item(*content)->y(), contentY - ROW_HEIGHT / 2, 0.01);
    EXPECT_EQ(Item(*rows[5]), row) << "the same item";
    EXPECT_EQ(row->position(), rowPosition);
    EXPECT_LE(Mirror().ElementsSynced(), 3u) << "the scroll view and its content, not every row";
}

TEST_F(ElementMirrorTest, ItemsFarFromTheViewAreGivenBackAndMadeAgainWhenScrolledBack)
{
    // The view shows 10 rows; one view's height above and below keeps 10 more on either side.
    EXPECT_TRUE(Drawn(*rows[0]));
    EXPECT_TRUE(Drawn(*rows[19]));
    EXPECT_FALSE(Drawn(*rows[25]));
    EXPECT_FALSE(Drawn(*rows[ROWS - 1]));
    int itemsAtTheTop = CountItems(*Window().contentItem());

    // A fling on the frame loop's clock down to the bottom: the items stay as many all the way.
    FrameLoop loop;
    scroll->Glide(-8000);
    int most = 0;
    for (int frame = 0; frame < 600 && scroll->VerticalNormalizedPosition() > 0; ++frame) {
        scroll->StepGlide(FrameLoop::FRAME_SECONDS);
        if (!scroll->Gliding())
            scroll->DragBy(-VIEW_HEIGHT / 2);
        view->Sync();
        most = std::max(most, CountItems(*Window().contentItem()));
    }
    ASSERT_EQ(scroll->VerticalNormalizedPosition(), 0);
    // At the top the rows above the view have none; in the middle there are as many above as below.
    EXPECT_LT(most, itemsAtTheTop * 2) << "never the whole list (" << ROWS << " rows)";
    EXPECT_FALSE(Drawn(*rows[0])) << "given back";
    EXPECT_EQ(Item(*rows[0]), nullptr);
    ASSERT_TRUE(Drawn(*rows[ROWS - 1]));
    auto last = rows[ROWS - 1]->Rect().WorldRect();
    auto drawnAt = Item(*rows[ROWS - 1])->mapToItem(view->Internals().stage, QPointF(0, 0));
    EXPECT_EQ(drawnAt, QPointF(last.x, last.y)) << "a row made on the way is drawn where the layout puts it";

    // A change made while a row had no items shows once it is back.
    rows[0]->Children().front()->GetText()->SetText("First");
    rows[0]->GetButton()->SetAccessibleName("The first row");
    scroll->SetVerticalNormalizedPosition(1);
    view->Sync();
    ASSERT_TRUE(Drawn(*rows[0]));
    EXPECT_EQ(Mirror().LabelFor(*rows[0]->Children().front())->property("text").toString(), QStringLiteral("First"));
    EXPECT_FALSE(Drawn(*rows[ROWS - 1]));
    EXPECT_EQ(CountItems(*Window().contentItem()), itemsAtTheTop);
    auto order = Item(*content)->childItems();
    for (int i = 0; i < 20; ++i)
        EXPECT_LT(order.indexOf(Item(*rows[i])), order.indexOf(Item(*rows[i + 1]))) << "drawn and read in the tree's order, row " << i;

    // A screen reader finds the rows near the view, with their names, and none of the far ones.
    view->RenderNow();
    std::vector<QString> names;
    std::vector<QAccessibleInterface*> stack { QAccessible::queryAccessibleInterface(&Window()) };
    while (!stack.empty()) {
        auto* node = stack.back();
        stack.pop_back();
        for (int i = 0; node && i < node->childCount(); ++i)
            if (auto* child = node->child(i)) {
                if (child->role() == QAccessible::Button)
                    names.push_back(child->text(QAccessible::Name));
                stack.push_back(child);
            }
    }
    auto has = [&](const char* name) { return std::find(names.begin(), names.end(), QString::fromLatin1(name)) != names.end(); };
    EXPECT_TRUE(has("The first row"));
    EXPECT_TRUE(has("Row 9"));
    EXPECT_FALSE(has("Row 0"));
    EXPECT_FALSE(has("Row 299"));
}


// A grid of pictures scrolled the way the offscreen driver draws it: each frame through RenderNow,
// outside any event loop. The items given back must really go, with the pixels they drew.
TEST(ElementMirrorPictures, AScrolledGridHoldsOnlyTheItemsAndPicturesNearItsView)
{
    constexpr int CELLS = 1000;
    constexpr int COLUMNS = 4;
    constexpr float SIDE = 270;
    test::QtApplication();
    UiTree tree;
    auto& scrollElement = tree.Create("Grid");
    scrollElement.Rect().SetFrame({ 0, 0, COLUMNS * SIDE, VIEW_HEIGHT });
    auto& scroll = scrollElement.AddScroll();
    auto& content = tree.Create("Grid/Content", &scrollElement);
    content.Rect().SetFrame({ 0, 0, COLUMNS * SIDE, CELLS / COLUMNS * SIDE });
    scroll.SetContent(&content);
    std::vector<std::shared_ptr<const Texture>> pictures;
    for (int i = 0; i < CELLS; ++i) {
        auto& cell = tree.Create("Grid/Cell" + std::to_string(i), &content);
        cell.Rect().SetFrame({ (i % COLUMNS) * SIDE, (i / COLUMNS) * SIDE, SIDE, SIDE });
        pictures.push_back(Texture::FromRgba(8, 8, std::vector<std::uint8_t>(8 * 8 * Texture::BYTES_PER_PIXEL, std::uint8_t(i))));
        tree.Create("Grid/Cell" + std::to_string(i) + "/Picture", &cell).AddImage().SetTexture(pictures.back());
    }
    QtView view;
    view.Attach(tree, nullptr);
    view.RenderNow();
    auto* stage = view.Internals().stage;
    // Every item still alive under the stage, drawn or waiting to be deleted.
    auto liveItems = [&] { return stage->findChildren<QQuickItem*>().size(); };
    // The element holds each picture once; anything more is the view keeping it.
    auto picturesHeld = [&] { return std::count_if(pictures.begin(), pictures.end(), [](const auto& p) { return p.use_count() > 2; }); };
    // The near area is the view and one view's height on either side, and a row cut at each end.
    const long nearCells = long(std::ceil(3 * VIEW_HEIGHT / SIDE) + 2) * COLUMNS;
    const auto itemsAtTheTop = liveItems();
    EXPECT_GT(picturesHeld(), 0);
    EXPECT_LE(picturesHeld(), nearCells);

    qsizetype most = 0;
    long mostHeld = 0;
    for (int frame = 0; frame < 200 && scroll.VerticalNormalizedPosition() > 0; ++frame) {
        scroll.DragBy(-VIEW_HEIGHT / 2);
        view.RenderNow();
        most = std::max(most, liveItems());
        mostHeld = std::max(mostHeld, long(picturesHeld()));
    }
    ASSERT_EQ(scroll.VerticalNormalizedPosition(), 0);
    scroll.SetVerticalNormalizedPosition(1);
    view.RenderNow();
    EXPECT_LT(most, itemsAtTheTop * 3) << "never the whole grid (" << CELLS << " cells)";
    EXPECT_LE(mostHeld, nearCells);
    EXPECT_LE(picturesHeld(), nearCells) << "back at the top";
    EXPECT_LE(liveItems(), itemsAtTheTop + nearCells);
    EXPECT_LE(view.Internals().mirror->ElementsMirrored(), std::size_t(nearCells * 2 + 3)) << "the cells near the view and their pictures";
}

}
}
