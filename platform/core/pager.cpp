#include "platform/core/pager.h"

#include "platform/core/frame_loop.h"
#include "platform/core/ui.h"

#include <algorithm>
#include <cmath>

namespace orvane {

namespace {
// The window of drag movement that gives the release speed.
constexpr double VELOCITY_WINDOW_SECONDS = 0.1;

// Fast at first, settling gently: the feel of a page coming to rest.
float EaseOutCubic(float t)
{
    const float rest = 1.0f - t;
    return 1.0f - rest * rest * rest;
}
}

SwipePager::SwipePager(FrameLoop& loop, SwipePagerSettings settings)
    : _Loop(loop)
    , _Settings(settings)
{
    _FramesWhileMoving = FrameWant(_Loop, [this] { return _Moving; });
}

SwipePager::~SwipePager() = default;

int SwipePager::AddPage(RectTransform& page)
{
    _Pages.push_back(&page);
    if (_CurrentPage < 0)
        _CurrentPage = _Target = 0;
    // Only the new page needs its place: a gallery of many thousand pages is added one at a time.
    const int index = PageCount() - 1;
    page.SetAnchoredPosition(Vec2 { PageX(index), page.AnchoredPosition().y });
    return index;
}

RectTransform* SwipePager::PageAt(int index) const
{
    if (index < 0 || index >= PageCount())
        return nullptr;
    return _Pages[std::size_t(index)];
}

void SwipePager::SetPageWidth(float width)
{
    // Keep showing the same page when the width changes under it.
    const float position = Stride() > 0.0f ? _Offset / Stride() : float(std::max(_CurrentPage, 0));
    // The position is kept in pages: with no spacing, width 400 and offset 600 give 1.5, so width
    // 500 puts the offset at 750.
    _PageWidth = std::max(width, 0.0f);
    _Offset = position * Stride();
    RefreshLayout();
}

void SwipePager::RefreshLayout()
{
    for (int i = 0; i < PageCount(); ++i) {
        RectTransform& page = *_Pages[std::size_t(i)];
        page.SetAnchoredPosition(Vec2 { PageX(i), page.AnchoredPosition().y });
    }
}

int SwipePager::_Clamp(int index) const { return std::clamp(index, 0, std::max(PageCount() - 1, 0)); }

void SwipePager::GoToPage(int index, bool animated)
{
    if (_Pages.empty())
        return;
    _MoveTo(_Clamp(index), animated);
}

void SwipePager::_MoveTo(int index, bool animated)
{
    _Target = index;
    if (!animated || _Settings.moveSeconds <= 0.0) {
        _FrameHook.Reset();
        _Moving = false;
        _SetOffset(float(index) * Stride());
        _Arrive();
        return;
    }
    _Moving = true;
    // A move started during another sets off from wherever the offset is now, with the clock at
    // zero; the existing frame hook is kept.
    _MoveFrom = _Offset;
    _MoveElapsed = 0.0;
    if (!_FrameHook.IsActive())
        _FrameHook = Subscription<double>(_Loop.OnFrame, [this](double seconds) { _OnFrame(seconds); });
}

void SwipePager::_OnFrame(double seconds)
{
    if (!_Moving)
        return;
    _MoveElapsed += seconds;
    const double share = std::min(_MoveElapsed / _Settings.moveSeconds, 1.0);
    const float to = float(_Target) * Stride();
    _SetOffset(_MoveFrom + (to - _MoveFrom) * EaseOutCubic(float(share)));
    // The tolerance ends the move when summed frame times fall a rounding error short of the full
    // duration; the offset is then set to the exact target.
    if (share + FrameLoop::TIME_EPSILON >= 1.0) {
        _SetOffset(to);
        _Moving = false;
        // The hook is dropped before _Arrive, so a listener that starts another move there keeps
        // its new hook.
        _FrameHook.Reset();
        _Arrive();
    }
}

void SwipePager::_Arrive()
{
    _CurrentPage = _Target;
    OnTransitionComplete.Raise(_CurrentPage);
}

void SwipePager::_SetOffset(float offset)
{
    _Offset = offset;
    RefreshLayout();
}

void SwipePager::BeginDrag()
{
    if (_Pages.empty())
        return;
    // A drag that catches a move starts from the page nearest to where the move got to.
    _DragStartPage = _Moving && Stride() > 0.0f ? _Clamp(int(std::lround(_Offset / Stride()))) : _CurrentPage;
    _Moving = false;
    _FrameHook.Reset();
    _Dragging = true;
    _Samples.clear();
    OnDragBegin.Raise();
}

void SwipePager::DragBy(float dx)
{
    if (!_Dragging)
        return;
    _Samples.push_back(Sample { _Loop.Time(), dx });
    const float slack = _Settings.overscroll * Stride();
    const float last = float(PageCount() - 1) * Stride();
    // A pointer moving left has a negative dx and so raises the offset. With three pages, stride
    // 400 and overscroll 0.3, the offset stays between -120 and 920.
    _SetOffset(std::clamp(_Offset - dx, -slack, last + slack));
}

float SwipePager::_DragVelocity() const
{
    if (_Samples.empty())
        return 0.0f;
    const double end = _Samples.back().time;
    double start = end;
    float moved = 0.0f;
    // Walks back from the newest sample; the window is measured from that sample's time, not from
    // the moment of release.
    for (auto it = _Samples.rbegin(); it != _Samples.rend() && end - it->time <= VELOCITY_WINDOW_SECONDS; ++it) {
        moved += it->dx;
        start = it->time;
    }
    // Movement within a single frame counts over one frame's time.
    const double span = std::max(end - start, FrameLoop::FRAME_SECONDS);
    return float(moved / span);
}

void SwipePager::EndDrag(std::optional<float> velocity)
{
    if (!_Dragging)
        return;
    _Dragging = false;
    const float speed = velocity.value_or(_DragVelocity());
    const float stride = Stride();
    // Positive when the content was pulled towards later pages.
    const float pulled = _Offset - float(_DragStartPage) * stride;

    int byDistance = 0;
    if (stride > 0.0f && std::abs(pulled) >= _Settings.dragThreshold * stride) {
        // With stride 400 and threshold 0.25, a pull of 90 stays, 120 rounds to 0 pages but is
        // raised to 1, and 700 goes 2.
        const int pages = std::max(1, int(std::lround(std::abs(pulled) / stride)));
        byDistance = pulled > 0.0f ? pages : -pages;
    }
    int move = byDistance;
    if (std::abs(speed) >= _Settings.flickSpeed) {
        // A flick goes at least one page its way; a long drag the same way keeps its own count.
        const int direction = speed < 0.0f ? 1 : -1;
        // The product is positive only when drag and flick agree. A drag two pages forward
        // released with a backward flick gives -1, counted from the page where the drag began.
        move = byDistance * direction > 0 ? byDistance : direction;
    }
    _MoveTo(_Clamp(_DragStartPage + move), true);
}

}
