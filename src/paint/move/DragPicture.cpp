/*
 * Builds and draws the picture that follows the pointer while a selection is dragged.
 * MakeDragPicture limits it to the part that can come into sight, then tries the pixels and falls
 * back on the outline if they are unwanted, unsuitable or fail. Both pictures start from the same
 * mask, sampled at the view's magnification, and are kept in view coordinates. Show and Hide add
 * the offset, so each Hide needs the offset of the Show before it.
 */
#include "paint/move/DragPicture.h"

#include "document/ImageDocument.h"
#include "document/ImageView.h"
#include "document/Offscreen.h"
#include "engine/AreaBuffer.h"
#include "engine/suites/PathSuite.h"
#include "engine/suites/SelectionSuite.h"
#include "framework/core/Progress.h"

namespace kv {
namespace {

constexpr int kReachMargin = 16;
constexpr int64_t kInstantPixels = 1 << 21;  // a picture of this size is drawn before the hand can move

// What can come into sight of the selection, wherever the pointer goes on the screen.
VRect ReachablePart(const TImageView& view, VPoint press) {
    // The pointer cannot travel farther than one screen in either direction, so what lies beyond
    // that from the press never shows. On a screen 600 high, a press at row 100 reaches from row
    // -516 to 716, margin included.
    const VRect reach = VRect::At(press, {}).Inset(-ScreenRect().Size()).Inset(-kReachMargin);
    return Overlap(view.MapImageRectToView(view.Document().GetSelectionArea().bounds), reach);
}

// The selection's mask as the view would show it: a byte for each pixel of the area.
Bytes ViewMask(const TImageView& view, const VRect& area) {
    const Selection selection = view.Document().GetSelectionArea();
    const VRect shown = Overlap(area, view.MapImageRectToView(selection.bounds));
    const VRect source = view.MapViewRectToImage(shown);
    Bytes levels(size_t(area.Area()));
    // A plain selection has no mask to load, so its row stays at 255 throughout. Pixels of the
    // area outside the selection's bounds keep level 0.
    Bytes row(size_t(source.Width()), 255);
    for (int v = shown.top; v < shown.bottom; ++v) {
        // Each view pixel takes the one image pixel under it, without averaging. When the view is
        // enlarged, neighbouring rows read the same image row.
        const int imageRow = view.MapViewPointToImage({v, 0}).v;
        if (!selection.plain)
            LoadBlock(*selection.mask, {imageRow, source.left, imageRow + 1, source.right},
                      PackedBlock(row.data(), {1, source.Width()}), 0);
        uint8_t* to = PackedBlock(levels.data(), area.Size()).At(VPoint{v, shown.left} - area.TopLeft());
        for (int h = shown.left; h < shown.right; ++h)
            *to++ = row[view.MapViewPointToImage({0, h}).h - source.left];
    }
    return levels;
}

// A bit for each pixel of an area of the view.
struct ViewBits {
    // The record comes first because its row size decides how much memory is needed; the pointer
    // is filled in afterwards. The map must therefore stay declared before the memory.
    explicit ViewBits(const VRect& area)
        : map(InitBitMapRecord(area, nullptr)), memory(size_t(map.rowBytes) * area.Height()) {
        map.pixels = memory.data();
    }

    Block Bits() const { return {map.pixels, map.bounds.Height(), map.bounds.Width(), map.rowBytes, 1}; }

    PixelMap map;
    Bytes memory;
};

class OutlinePicture : public DragPicture {
public:
    OutlinePicture(TImageView& view, const VRect& area) : view(view), edges(area) {
        if (area.IsEmpty()) return;
        // The mask is taken one pixel wider on each side, so that the outline at the area's edge
        // can be judged from its neighbours.
        const VRect around = area.Inset(-1);
        const Bytes levels = ViewMask(view, around);
        SelectionSuite::OutlineBits(PackedBlock(levels.data(), around.Size()).Part(area - around.TopLeft()),
                                    edges.Bits(), view.Document().faintMask);
    }

    void Show(VPoint offset) override {
        // The visible part is moved back by the offset, into the picture's own coordinates, to
        // clip there.
        const VRect part = Overlap(edges.map.bounds, view.GetVisibleRect() - offset);
        if (!part.IsEmpty())
            PathSuite::DrawPortToDevice({.origin = edges.map.bounds.TopLeft(), .bits = edges.Bits()}, part,
                                        offset);
    }
    // Drawing the same bits again at the same place takes them off.
    void Hide(VPoint offset) override { Show(offset); }

private:
    TImageView& view;
    ViewBits edges;
};

class PixelPicture : public DragPicture {
public:
    // Gives up, with the silent failure, when the pointer leaves the pinning rectangle meanwhile.
    PixelPicture(TImageView& view, const VRect& area)
        : view(view), selected(area), picture(MakeOffscreen(area, 0)) {
        const Bytes levels = ViewMask(view, area);
        SelectionSuite::MaskToBits(PackedBlock(levels.data(), area.Size()), selected.Bits(),
                                   view.Document().faintMask, false, 1);
        CancelUnlessMouseInRect();
        const OffscreenDrawing drawing(*picture);
        view.DrawImageInto(picture->GetPixelMap(), area, {}, view.Magnification());
    }

    void Show(VPoint offset) override {
        const VRect part = Overlap(picture->Bounds(), view.GetVisibleRect() - offset);
        if (!part.IsEmpty())
            TransferMaskedBitmap(picture->GetPixelMap(), selected.map, GetCurrentDrawPort().pixelMap, part,
                                 part, part + offset);
    }
    // The document has not changed, so drawing the view again over the picture's area removes it.
    void Hide(VPoint offset) override { view.DrawViewAreaNow(picture->Bounds() + offset); }

private:
    TImageView& view;
    ViewBits selected;
    Owned<TOffscreen> picture;
};

}  // namespace

std::unique_ptr<DragPicture> MakeDragPicture(TImageView& view, const TrackingPoint& press, bool showPixels) {
    const SavedViewFocus focus;
    const VRect area = ReachablePart(view, press.viewPoint);
    std::unique_ptr<DragPicture> feedback;
    // The view draws its visible channels, so pixels are shown only if just those are the ones to
    // be moved.
    if (showPixels && !area.IsEmpty() && view.TargetChannels() == view.VisibleChannels()) {
        // An area of 1024 by 2048 is exactly at the limit and is drawn without a pinning
        // rectangle. A larger one can be given up once the pointer has moved past the drag
        // threshold.
        if (area.Area() > kInstantPixels)
            SetPinningRect(VRect::At(press.screenPoint, {1, 1}).Inset(-kDragThreshold));
        // Any failure ends here, not only the cancelling, and leaves no picture, so that the
        // outline takes over. The pinning rectangle is cleared either way.
        CatchFailure([&] { feedback = std::make_unique<PixelPicture>(view, area); });
        SetPinningRect({});
    }
    if (!feedback) feedback = std::make_unique<OutlinePicture>(view, area);
    return feedback;
}

}  // namespace kv
