/*
 * Draws outlines by inverting screen pixels, and removes them by inverting again. Render gathers
 * the outlines of both shapes into a temporary bitmap. A change to a shape goes through
 * RedrawDifference, which renders before and after it and inverts the pixels that differ, while
 * the repaint calls invert the outlines afresh where something was painted over them. This relies
 * on the screen matching the shapes, so a shown shape must not be changed except through the
 * overlay.
 */
#include "select/Overlay.h"

#include <optional>
#include <ranges>

#include "document/ImageView.h"
#include "document/Upcalls.h"
#include "engine/geometry/SubPixel.h"
#include "engine/suites/PathSuite.h"
#include "platform/toolbox/PixelMap.h"

namespace kv {

// Clear bits for an area of the view. Outlines are quick to draw, so none is kept from one time to the next.
class TOverlay::Bitmap {
public:
    Bitmap(const VRect& wanted, int magnification)
        : area(wanted), memory(size_t(PathSuite::PortBufferSize(wanted.Size()))) {
        VRect aligned = wanted;
        PathSuite::AlignPortRect(aligned);
        port = PathSuite::OpenPort(aligned, {magnification, magnification}, memory.data());
    }
    // The port was opened on this object's buffer, so a move must hand the buffer over without
    // changing its address.
    Bitmap(Bitmap&&) = default;

    void Combine(PathSuite::Combine* operation, const Bitmap& source) {
        VRect widened = area;
        operation(source.port, port, widened);
    }
    void InvertScreen() const { PathSuite::DrawPortToDevice(port, area, {}); }

    MaskPort port;

private:
    VRect area;
    Bytes memory;
};

TOverlay::Bitmap TOverlay::Render(const VRect& area) const {
    Bitmap both(area, view.Magnification());
    for (const TShape* shape : {pathShape.get(), toolShape.get()}) {
        if (!shape) continue;
        Bitmap outline(area, view.Magnification());  // of its own, because a shape may also clear bits
        shape->DrawInView(outline.port, area.Inset(-1));
        both.Combine([](const MaskPort& from, const MaskPort& to,
                        VRect& rect) { PathSuite::OrPortIntoPort(from, to, rect); },
                     outline);
    }
    return both;
}

void TOverlay::RedrawDifference(const VRect& rect, const std::function<void()>& change) {
    const SavedViewFocus focus;
    const VRect area = Overlap(rect, view.GetVisibleRect());
    // The change is made even when nothing can be drawn, because the callers leave it to this
    // method.
    if (area.IsEmpty() || !view.Focus()) return change();
    Bitmap difference = Render(area);
    change();
    // A pixel set both before and after gives 1 xor 1 = 0 and is left alone. One set in just one
    // of the two gives 1 and is inverted, which removes the old line or draws the new one.
    difference.Combine([](const MaskPort& from, const MaskPort& to,
                          VRect& part) { PathSuite::XorPortIntoPort(from, to, part); },
                       Render(area));
    difference.InvertScreen();
}

void TOverlay::ReplaceShape(Ref<TShape>& place, TShape* shape) {
    if (place == shape) return;
    VRect both;
    // The old shape is measured here and rendered once more below, so it must still exist.
    for (const TShape* each : {place.get(), shape})
        if (each) both = CombineAreas(both, each->GetScaledPixelBounds(view.Magnification()));
    RedrawDifference(both, [&] { place = shape; });
}

void TOverlay::ShapeChanged(std::span<const CShapeChange> changes) {
    if (changes.empty()) return;
    const TShape* const shape = changes.front().target;
    // Stays without a value when no change does damage, which differs from damage whose bounds
    // happen to be empty.
    std::optional<VRect> bounds;
    for (const CShapeChange& change : changes)
        if (change.damages)
            bounds = bounds ? ComputeRectUnion(*bounds, change.changedBounds) : change.changedBounds;
    const VRect rect =
        bounds ? shape->OutsetBounds(SubPixelRectToPixels(ScaleRect(*bounds, view.Magnification()))).Inset(-1)
               : VRect{};
    // A shape that is not on show gets an empty rectangle, so its changes are applied without any
    // drawing.
    RedrawDifference(shape == toolShape || shape == pathShape ? rect : VRect{}, [&] {
        for (const CShapeChange& change : changes | std::views::reverse) change.apply();
    });
}

void TOverlay::DrawInRect(const VRect& rect) const {
    if (!pathShape && !toolShape) return;
    if (const VRect area = Overlap(rect, view.GetVisibleRect()); !area.IsEmpty()) Render(area).InvertScreen();
}

void TOverlay::RedrawOnFrame(const VRect& frame) const {
    // A frame of 10 by 10 has an inside of 8 by 8, which leaves a ring one pixel wide. One of 2 by
    // 2 has no inside and is drawn whole.
    const Region inside = frame.Inset(1).IsEmpty() ? Region() : Region(frame.Inset(1));
    for (const VRect& side : (Region(frame) - inside).Rects()) DrawInRect(side);
}

void TOverlay::RedrawUnderEdgeMap(const VRect& rect, const PixelMap& edges) const {
    const VRect area = Overlap(rect, view.GetVisibleRect());
    if (area.IsEmpty() || (!pathShape && !toolShape)) return;
    const Bitmap outlines = Render(area);
    const ConstBlock edgeBits{edges.pixels, edges.bounds.Height(), edges.bounds.Width(), edges.rowBytes, 1};
    // Cuts the outlines down to the set bits of the edge map, since inverting any other pixel
    // would erase an outline that still shows there.
    PathSuite::AndBitmapIntoPort(outlines.port, area, edgeBits, edges.bounds.TopLeft());
    outlines.InvertScreen();
}

Owned<TOverlay> NewOverlay(TImageView& view) {
    return New<TOverlay>(view);
}

// Nothing is kept that depends on the size of the view.
void RefreshOverlay(TImageView&) {}

void DrawOverlay(TImageView& view, const VRect& repainted) {
    view.overlay->DrawInRect(repainted);
}

void DrawOverlayAlongEdges(TImageView& view, const VRect& frame) {
    view.overlay->RedrawOnFrame(frame);
}

void DrawOverlayOverOutline(TImageView& view, const VRect& area, const PixelMap& edges) {
    view.overlay->RedrawUnderEdgeMap(area, edges);
}

}  // namespace kv
