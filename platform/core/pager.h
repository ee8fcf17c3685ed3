#pragma once

#include "platform/core/event.h"
#include "platform/core/frame_loop.h"

#include <optional>
#include <vector>

namespace orvane {

class FrameLoop;
class RectTransform;

struct SwipePagerSettings {
    // Length of an animated page move.
    double moveSeconds = 0.35;
    // Space between two pages, in layout units.
    float spacing = 0.0f;
    // A drag further than this share of a page moves to the neighbouring page on release.
    float dragThreshold = 0.25f;
    // A release faster than this (layout units per second) moves one page in its direction, however short the drag.
    float flickSpeed = 600.0f;
    // How far the content follows a drag beyond the first or last page, as a share of a page.
    float overscroll = 0.3f;
};

// A horizontal pager: pages side by side, one page wide each, that the user drags and that snap to
// a page when let go. The model keeps the scroll offset (0 shows page 0, one stride shows page 1)
// and places its pages' rectangles along it; the view draws them and feeds drags in. Moves run on
// the frame loop, so they follow the virtual clock in tests.
class SwipePager {
public:
    explicit SwipePager(FrameLoop& loop, SwipePagerSettings settings = {});
    ~SwipePager();
    SwipePager(const SwipePager&) = delete;
    SwipePager& operator=(const SwipePager&) = delete;

    // Adds a page after the last one, in its place along the current offset, and returns its number;
    // the other pages are not touched. The rectangle must outlive the pager.
    int AddPage(RectTransform& page);
    int PageCount() const { return int(_Pages.size()); }
    RectTransform* PageAt(int index) const;

    // The width of one page; pages follow each other at width + spacing.
    void SetPageWidth(float width);
    float PageWidth() const { return _PageWidth; }
    float Stride() const { return _PageWidth + _Settings.spacing; }
    // Places every page along the current offset again, after pages were added or sizes changed.
    void RefreshLayout();

    // The page the pager rests on, or last came to rest on while it moves; -1 without pages.
    int CurrentPage() const { return _CurrentPage; }
    // Where the running move ends; the current page when nothing moves.
    int TargetPage() const { return _Target; }
    bool IsMoving() const { return _Moving; }
    bool IsDragging() const { return _Dragging; }
    // The scroll offset in layout units, and where page `index` sits relative to the pager's left edge.
    float Offset() const { return _Offset; }
    float PageX(int index) const { return float(index) * Stride() - _Offset; }

    // Moves to page `index` (clamped to the pages), animated over the move time or at once. Either
    // way OnTransitionComplete follows when the pager rests there, also when it was there already.
    // Without pages nothing happens.
    void GoToPage(int index, bool animated = true);

    // Pointer input from the view. A drag stops any running move; `dx` is the pointer's movement
    // (negative to the left, towards the next page). EndDrag snaps to a page: the nearest one, or
    // the neighbour when the drag passed the threshold or was flicked; without `velocity` the speed
    // of the drag's last tenth of a second counts.
    void BeginDrag();
    void DragBy(float dx);
    void EndDrag(std::optional<float> velocity = {});

    // The page number, each time a move comes to rest.
    Event<int> OnTransitionComplete;
    // The user started dragging.
    Event<> OnDragBegin;

private:
    struct Sample {
        double time;
        float dx;
    };

    void _MoveTo(int index, bool animated);
    void _OnFrame(double seconds);
    void _Arrive();
    void _SetOffset(float offset);
    float _DragVelocity() const;
    int _Clamp(int index) const;

    FrameLoop& _Loop;
    const SwipePagerSettings _Settings;
    std::vector<RectTransform*> _Pages;
    float _PageWidth = 0.0f;
    float _Offset = 0.0f;
    int _CurrentPage = -1;
    int _Target = -1;

    bool _Moving = false;
    float _MoveFrom = 0.0f;
    double _MoveElapsed = 0.0;
    Subscription<double> _FrameHook;
    // A host that sleeps while nothing moves keeps the frames coming while a page slides in.
    FrameWant _FramesWhileMoving;

    bool _Dragging = false;
    int _DragStartPage = 0;
    std::vector<Sample> _Samples;
};

}
