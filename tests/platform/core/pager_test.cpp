/*
 * A SwipePager over four pages is driven by a FrameLoop whose time the tests advance by hand, so
 * moves and drags play out without real waiting. GoToPage or a released drag chooses a target
 * page, frames carry the offset there, and the completion event reports the arrival. The fixture
 * records these arrivals with their times. The offset is measured in layout units, so page n is in
 * view at n times the page width.
 */
#include "platform/core/pager.h"

#include "platform/core/frame_loop.h"
#include "platform/core/ui.h"
#include "platform/core/ui_tree.h"

#include <gtest/gtest.h>

#include <cmath>

#include <string>

namespace orvane {
namespace {

constexpr float WIDTH = 1000.0f;

class SwipePagerTest : public testing::Test {
protected:
    SwipePagerTest()
    {
        // Pages 0 to 3 are added before the width is set and before anything is subscribed, so
        // every test starts at rest on page 0 with no arrivals recorded.
        for (int i = 0; i < 4; ++i)
            pager.AddPage(tree.Create("Pages/Page" + std::to_string(i)).Rect());
        pager.SetPageWidth(WIDTH);
        pager.OnTransitionComplete.Subscribe([this](int page) {
            arrivals.push_back(page);
            arrivalTimes.push_back(loop.Time());
        });
        pager.OnDragBegin.Subscribe([this] { ++dragBegins; });
    }

    // A drag of `total` layout units spread evenly over `seconds` of frames, then the release.
    void Swipe(float total, double seconds)
    {
        pager.BeginDrag();
        // A time shorter than a frame still gives one frame, which keeps the division below from
        // dividing by zero. The time matters as much as the distance: 100 units in 0.1 seconds is
        // a flick at 1000 units a second, in one second a slow drag at 100.
        const int frames = std::max(1, int(seconds / FrameLoop::FRAME_SECONDS));
        for (int i = 0; i < frames; ++i) {
            loop.RunFrame(FrameLoop::FRAME_SECONDS);
            pager.DragBy(total / float(frames));
        }
        pager.EndDrag();
    }

    // The loop, tree and settings are declared before the pager because it is built from the loop
    // and settings, and members are destroyed in reverse order, so the pager goes first.
    FrameLoop loop;
    UiTree tree;
    SwipePagerSettings settings;
    SwipePager pager { loop, settings };
    std::vector<int> arrivals;
    std::vector<double> arrivalTimes;
    int dragBegins = 0;
};

TEST_F(SwipePagerTest, AnimatedGoToPageArrivesAfterTheMoveAndPlacesThePages)
{
    EXPECT_EQ(pager.CurrentPage(), 0);
    pager.GoToPage(2);
    EXPECT_TRUE(pager.IsMoving());
    loop.Advance(settings.moveSeconds / 2);
    EXPECT_TRUE(arrivals.empty());
    EXPECT_EQ(pager.CurrentPage(), 0) << "current changes when the move comes to rest";
    EXPECT_GT(pager.Offset(), WIDTH) << "eased: more than half the way at half the time";
    EXPECT_LT(pager.Offset(), 2 * WIDTH);

    // The extra frame covers the rounding of the time to whole frames, so that the move has surely
    // ended.
    loop.Advance(settings.moveSeconds / 2 + FrameLoop::FRAME_SECONDS);
    ASSERT_EQ(arrivals, std::vector<int> { 2 });
    EXPECT_NEAR(arrivalTimes[0], settings.moveSeconds, FrameLoop::FRAME_SECONDS + 1e-6);
    EXPECT_EQ(pager.CurrentPage(), 2);
    EXPECT_FLOAT_EQ(pager.Offset(), 2 * WIDTH);
    // A page stands at its distance from the offset: with page 2 in view, page 3 is at 1000 and
    // page 0 at -2000.
    EXPECT_FLOAT_EQ(pager.PageAt(2)->AnchoredPosition().x, 0.0f);
    EXPECT_FLOAT_EQ(pager.PageAt(3)->AnchoredPosition().x, WIDTH);
    EXPECT_FLOAT_EQ(pager.PageAt(0)->AnchoredPosition().x, -2 * WIDTH);

    loop.Advance(1.0);
    EXPECT_EQ(arrivals.size(), 1u) << "one arrival per move";
}

// A window that sleeps while nothing moves must keep drawing a page sliding in: the pager slides
// on frames of its own, so it says so until it rests.
TEST_F(SwipePagerTest, ASlidingPageKeepsTheFramesComingUntilItRests)
{
    // Infinity means that no work is waiting; zero, during the slide, means that the next frame is
    // wanted at once.
    EXPECT_TRUE(std::isinf(loop.SecondsUntilWork()));
    pager.GoToPage(1);
    EXPECT_EQ(loop.SecondsUntilWork(), 0.0);
    loop.Advance(settings.moveSeconds + FrameLoop::FRAME_SECONDS);
    EXPECT_EQ(pager.CurrentPage(), 1);
    EXPECT_TRUE(std::isinf(loop.SecondsUntilWork()));
}

TEST_F(SwipePagerTest, GoingToThePageItRestsOnStillCompletes)
{
    // A move of no distance still raises the event, so a caller that waits for the arrival is not
    // left waiting.
    pager.GoToPage(0);
    loop.Advance(settings.moveSeconds + FrameLoop::FRAME_SECONDS);
    EXPECT_EQ(arrivals, std::vector<int> { 0 });

    pager.GoToPage(1, false);
    EXPECT_EQ(arrivals, (std::vector<int> { 0, 1 })) << "an immediate move arrives at once";
    EXPECT_EQ(pager.CurrentPage(), 1);
}

TEST_F(SwipePagerTest, PageNumbersBeyondThePagesAreClamped)
{
    // With four pages, 9 becomes 3 and -3 becomes 0, and the event reports the clamped number.
    pager.GoToPage(9, false);
    pager.GoToPage(-3, false);
    EXPECT_EQ(arrivals, (std::vector<int> { 3, 0 }));
}

struct SwipeCase {
    const char* name;
    float total;
    double seconds;
    int expected;
};

TEST_F(SwipePagerTest, ReleaseSnapsToAPage)
{
    // Each row starts on page 1, at offset 1000, and a negative drag raises the offset. A slow
    // -400 ends at 1400, nearer to page 1, yet goes on to page 2, so the threshold lies below half
    // a page. The flicks cover only 100 units and turn the page by their speed. -1900 ends at 2900
    // and settles on page 3.
    const SwipeCase cases[] {
        { "slow short drag snaps back", -100.0f, 1.0, 1 },
        { "slow drag past the threshold goes next", -400.0f, 1.0, 2 },
        { "slow drag past the threshold goes back", 400.0f, 1.0, 0 },
        { "short fast flick goes next", -100.0f, 0.1, 2 },
        { "short fast flick goes back", 100.0f, 0.1, 0 },
        { "a drag over two pages moves two", -1900.0f, 2.0, 3 },
    };
    for (const SwipeCase& swipe : cases) {
        SCOPED_TRACE(swipe.name);
        // This immediate move raises an arrival of its own, so the list is cleared after it and
        // not before.
        pager.GoToPage(1, false);
        arrivals.clear();
        const int beginsBefore = dragBegins;

        Swipe(swipe.total, swipe.seconds);
        EXPECT_EQ(dragBegins, beginsBefore + 1);
        EXPECT_EQ(pager.TargetPage(), swipe.expected);
        loop.Advance(settings.moveSeconds + FrameLoop::FRAME_SECONDS);
        EXPECT_EQ(arrivals, std::vector<int> { swipe.expected });
        EXPECT_FLOAT_EQ(pager.Offset(), float(swipe.expected) * WIDTH);
    }
}

TEST_F(SwipePagerTest, DragsStopAtTheEndsWithALittleOverscroll)
{
    // Unlimited, the drag would bring the offset to -5000; it stops at the overscroll share of one
    // page width and then slides back to page 0.
    Swipe(5000.0f, 1.0);
    EXPECT_FLOAT_EQ(pager.Offset(), -settings.overscroll * WIDTH) << "the offset at release";
    loop.Advance(settings.moveSeconds + FrameLoop::FRAME_SECONDS);
    EXPECT_EQ(arrivals, std::vector<int> { 0 });
}

TEST_F(SwipePagerTest, DragDuringAMoveStopsItAndSnapsFromWhereItGot)
{
    pager.GoToPage(2);
    // The move is eased, so a sixth of its time already covers about one of the two pages. The two
    // checks guard that premise: with other settings the move could be caught elsewhere and the
    // expected page would be wrong.
    loop.Advance(settings.moveSeconds / 6);
    // Caught near page 1, within the threshold of it.
    ASSERT_GT(pager.Offset(), 0.8f * WIDTH);
    ASSERT_LT(pager.Offset(), 1.2f * WIDTH);
    pager.BeginDrag();
    EXPECT_FALSE(pager.IsMoving());
    // A held drag stays where it is however long it lasts; the old target of page 2 is dropped.
    loop.Advance(1.0);
    EXPECT_TRUE(arrivals.empty()) << "the interrupted move never arrives";
    pager.EndDrag(0.0f);
    loop.Advance(settings.moveSeconds + FrameLoop::FRAME_SECONDS);
    EXPECT_EQ(arrivals, std::vector<int> { 1 }) << "the page nearest to the caught move";
}

TEST_F(SwipePagerTest, WidthChangeKeepsTheCurrentPageInView)
{
    // The offset is worked out again from the page, 3 times 500, since the old 3000 would now lie
    // far past the last page.
    pager.GoToPage(3, false);
    pager.SetPageWidth(500.0f);
    EXPECT_FLOAT_EQ(pager.Offset(), 1500.0f);
    EXPECT_FLOAT_EQ(pager.PageAt(3)->AnchoredPosition().x, 0.0f);
}

TEST_F(SwipePagerTest, PagesAddedWhileItShowsALaterPageTakeTheirPlacesAlongTheOffset)
{
    // The offset stays at 3000 while pages are added, so the new page 4 must be placed at 1000 and
    // not as if page 0 were in view.
    pager.GoToPage(3, false);
    for (int i = 4; i < 6; ++i)
        pager.AddPage(tree.Create("Pages/Page" + std::to_string(i)).Rect());
    for (int i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(pager.PageAt(i)->AnchoredPosition().x, float(i - 3) * WIDTH) << i;
    // Had the added pages not been counted, 5 would be clamped to 3.
    pager.GoToPage(5, false);
    EXPECT_FLOAT_EQ(pager.PageAt(5)->AnchoredPosition().x, 0.0f);
    EXPECT_FLOAT_EQ(pager.PageAt(0)->AnchoredPosition().x, -5.0f * WIDTH);
}

TEST(SwipePagerEmptyTest, WithoutPagesNothingMovesOrCompletes)
{
    // With no page to stand on, the current page is -1, and moves and drags are accepted without
    // effect or event.
    FrameLoop loop;
    SwipePager pager(loop);
    int arrivals = 0;
    pager.OnTransitionComplete.Subscribe([&](int) { ++arrivals; });
    pager.GoToPage(0);
    pager.BeginDrag();
    pager.DragBy(-300.0f);
    pager.EndDrag();
    loop.Advance(1.0);
    EXPECT_EQ(arrivals, 0);
    EXPECT_EQ(pager.CurrentPage(), -1);
}

}
}
