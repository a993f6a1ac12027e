/*
 * Scrolling here means moving the scroller's own origin while its subviews keep their frames. The
 * range comes from the joined frames of the subviews less the scroller's size, and every scroll is
 * clamped to it in ScrollTo before the origin, the scroll bars and the pixels on screen follow. A
 * change of the scroller's frame or of a subview's measures the range again and pulls the origin
 * back if it now lies too far. A primary scroller passes its real movement on to its followers.
 */
#include "framework/views/Scroller.h"

#include "framework/views/Window.h"
#include "host/Graphics.h"
#include "host/Messages.h"
#include "platform/shell/DocWindow.h"
#include "platform/shell/WindowHelpers.h"

namespace kv {
namespace {

DocWindow* PlatformWindowOf(const TView& view) {
    const TWindow* window = view.GetWindow();
    return window ? window->PlatformWindow() : nullptr;
}

// Empty frames count with their place, so that a view not yet sized still reaches where it stands.
VPoint SizeOfAll(const TList<TView>& views) {
    if (views.empty()) return {};
    VRect covered = views.front()->GetViewFrame();
    // Starts from the first frame rather than an empty rectangle. Frames spanning 0 to 100 and 100
    // to 250 down give a height of 250.
    for (const Ref<TView>& view : views) covered = ComputeRectUnion(covered, view->GetViewFrame());
    return covered.Size();
}

}  // namespace

void TScroller::InitScroller(TDocument* owningDocument, VPoint where, VPoint viewSize, SizeRule horizontal,
                             SizeRule vertical, ScrollBars drivenBars) {
    InitView(owningDocument, where, viewSize, horizontal, vertical);
    bars = drivenBars;
}

// Ends the search that TView::GetScroller passes up through the superviews.
TScroller* TScroller::GetScroller(bool) const {
    return const_cast<TScroller*>(this);
}

VPoint TScroller::ScrollLimit() const {
    const VPoint excess = scrolledSize - Size();
    // Content smaller than the scroller gives a negative excess. Raising it to 0 also keeps the
    // upper bound in ClampOrigin from falling below the lower one, which std::clamp requires.
    return {std::max(0, excess.v), std::max(0, excess.h)};
}

VPoint TScroller::ClampOrigin(VPoint wanted) const {
    const VPoint limit = ScrollLimit();
    return {std::clamp(wanted.v, 0, limit.v), std::clamp(wanted.h, 0, limit.h)};
}

void TScroller::SyncScrollBars() {
    scrolledSize = SizeOfAll(Subviews());
    // Showing or hiding one bar can resize the scroller, so the other's limit is not taken beforehand.
    for (const Axis axis : kBothAxes)
        if (DocWindow* window = PlatformWindowOf(*this); window && HasScrollBar(axis))
            window->SetScrollRange(axis, ScrollLimit()[axis]);
    ShowScrollPosition();
}

void TScroller::ShowScrollPosition() {
    for (const Axis axis : kBothAxes)
        if (DocWindow* window = PlatformWindowOf(*this); window && HasScrollBar(axis))
            window->SetScrollPosition(axis, Origin()[axis]);
}

void TScroller::SetFrame(const VRect& frame, bool invalidate) {
    // This returns early for an unchanged frame, but the limits are checked again all the same.
    TView::SetFrame(frame, invalidate);
    KeepWithinLimits();
}

void TScroller::SubviewFrameChanged(TView&, const VRect&, const VRect&, bool) {
    KeepWithinLimits();
}

// Scrolls back when the end of the content has left an empty margin.
void TScroller::KeepWithinLimits() {
    SyncScrollBars();
    // With content 500 high in a scroller grown from 200 to 250, the limit drops from 300 to 250.
    // An origin of 300 then overshoots by 50 and is scrolled by -50. ScrollTo is virtual, so the
    // followers of a primary scroller come back too.
    const VPoint overshoot = Origin() - ClampOrigin(Origin());
    if (overshoot == VPoint{}) return;
    InvalidateView();
    ScrollTo(-overshoot, true);
}

void TScroller::ScrollTo(VPoint amount, bool) {
    const VPoint actual = ClampOrigin(Origin() + amount) - Origin();
    if (actual == VPoint{}) return;
    // No invalidation of the whole view here: ScrollPixels shifts what is already drawn, and the
    // system invalidates the strip that this uncovers.
    SetOrigin(Origin() + actual, false);
    ShowScrollPosition();
    if (IsShown()) ScrollPixels(actual);
}

void TScroller::ScrollPixels(VPoint amount) {
    const TWindow* window = GetWindow();
    const VRect inSight = GetVisibleRect();
    if (!window || inSight.IsEmpty()) return;
    const host::RECT area = ToHost(VRect::At(LocalToRoot(inSight.TopLeft()), inSight.Size()));
    // A growing origin moves the picture up and left, hence the minus signs. The host call takes
    // the horizontal amount first, whereas VPoint holds the vertical one first.
    host::ScrollWindow(window->ViewHandle(), -amount.h, -amount.v, &area);
}

void TScroller::ScrollBy(VPoint amount, bool redraw) {
    ScrollTo(amount, redraw);
    // Sets a mode shared by all views, which stays until it is next changed. Drawing is at once
    // when a redraw is asked for and Scroll Lock is off.
    imageDrawingMode = redraw && !KeyIsToggled(host::VK_SCROLL) ? DrawingMode::atOnce : DrawingMode::normal;
}

void TScroller::RevealPoint(VPoint point, bool redraw) {
    ScrollTo(ConstrainScroll(point), redraw);
}

VPoint TScroller::ConstrainScroll(VPoint point) const {
    const VRect inSight = GetVisibleRect();
    // The distance from the point to its nearest place in the rectangle. With 100 to 300 in sight,
    // 320 gives 20, 90 gives -10, and 300 itself gives 0.
    return point - VPoint{std::clamp(point.v, inSight.top, inSight.bottom),
                          std::clamp(point.h, inSight.left, inSight.right)};
}

void TPrimaryScroller::AddSecondaryScroller(TSecondaryScroller& secondary, int horizontalFactor,
                                            int verticalFactor) {
    // The parameters come horizontal first, but the stored pair is vertical first, as ScrollTo
    // reads it.
    followers.push_back({&secondary, {verticalFactor, horizontalFactor}});
}

// The followers get what the primary really moves, so that they stay in step when it meets its limit.
void TPrimaryScroller::ScrollTo(VPoint amount, bool redraw) {
    const VPoint before = Origin();
    TScroller::ScrollTo(amount, redraw);
    // Asked for 50 with 20 left, the primary moves 20, and a follower with factors 1 down and 0
    // across gets 20 and 0.
    const VPoint moved = Origin() - before;
    for (const auto& [scroller, factors] : followers)
        if (scroller) scroller->ScrollTo({moved.v * factors.v, moved.h * factors.h}, redraw);
}

}  // namespace kv
