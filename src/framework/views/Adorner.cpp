/*
 * Carries out the adorners' steps on a view. The draw and erase adorners call back into its Draw,
 * while the frame and edge adorners draw lines worked out from its extent. The shared ones keep
 * nothing about a view, so one instance can serve them all.
 */
#include "framework/views/Adorner.h"

#include "framework/views/View.h"
#include "platform/toolbox/DrawPort.h"

namespace kv {

void TAdorner::InvalidateView(TView& view) {
    view.InvalidateView();
}

namespace {

// They serve until the program ends, and are never destroyed.
template <class T>
T& Shared() {
    static T* const adorner = New<T>().release();
    return *adorner;
}

}  // namespace

TDrawAdorner& SharedDrawAdorner() {
    return Shared<TDrawAdorner>();
}

TEraseAdorner& SharedEraseAdorner() {
    return Shared<TEraseAdorner>();
}

TPrintAdorner& SharedPrintAdorner() {
    return Shared<TPrintAdorner>();
}

void TDrawAdorner::DrawAdornment(TView& view, const VRect& area) {
    ResetPen();
    view.Draw(area);
}

void TEraseAdorner::DrawAdornment(TView& view, const VRect& area) {
    view.Draw(area);
}

void TFrameAdorner::DrawAdornment(TView& view, const VRect&) {
    // A negative inset grows the extent: with a pen of {1, 1}, a bottom of 10 becomes 11 and a top
    // of 0 becomes -1.
    const Rect outline = view.GetViewExtent().Inset(-penSize);
    const ScopedClip restore;
    // The outline reaches outside the view, so a clip held to the view would cut it off.
    ClipDrawPortToRect(outline);
    SetPenSize(penSize.h, penSize.v);
    OutlineRect(outline);
}

void TFrameAdorner::InvalidateView(TView& view) {
    if (view.IsShown()) view.InvalidateViewRect(view.GetViewExtent().Inset(-penSize));
}

void TCompatibilityAdorner::DrawAdornment(TView& view, const VRect&) {
    const auto drawEdge = [&](ViewEdge edge, Point from, Point to) {
        if (edges & edge) DrawLine(from, to);
    };
    const auto [top, left, bottom, right] = view.GetViewExtent();
    drawEdge(kTopEdge, {top, left}, {top, right});
    drawEdge(kLeftEdge, {top, left}, {bottom, left});
    // Bottom and right lie one past the last pixel: with bottom 10, the line runs along row 9.
    drawEdge(kBottomEdge, {bottom - 1, left}, {bottom - 1, right});
    drawEdge(kRightEdge, {top, right - 1}, {bottom, right - 1});
}

void TSelectionAdorner::HighlightAdornment(TView& view, const VRect&, Highlight from, Highlight to) {
    view.DrawAfterSubviews(from, to);
}

}  // namespace kv
