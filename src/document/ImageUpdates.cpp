// The drawing of an image view: what is pending, and the outline of the selection.
#include "document/ImageUpdates.h"

#include <bit>

#include "document/ImageDisplay.h"
#include "document/ImageDocument.h"
#include "document/ImageView.h"
#include "document/ImageWindow.h"
#include "document/Upcalls.h"
#include "engine/VMemory.h"
#include "framework/application/Application.h"
#include "framework/utilities/DisplayConversion.h"
#include "framework/views/Scroller.h"
#include "platform/shell/MessageLoop.h"
#include "platform/shell/WindowHelpers.h"
#include "platform/toolbox/DrawPort.h"
#include "platform/toolbox/Input.h"

namespace kv {
namespace {

// Long enough for a screenful that is in memory to appear at one stroke.
constexpr uint32_t kDrawingSliceTicks = 10;
constexpr uint32_t kNoTimeLimit = ~0u;

// The edges of the mask that was outlined last.
struct EdgeCache {
    const TImageDocument* document = nullptr;
    int magnification = 1;
    VRect area;  // in view coordinates
    Bytes bits;
};
constinit EdgeCache edgeCache;

PixelMap EdgeMap(const TImageView& view, const VRect& area, TVMArray& mask) {
    const TImageDocument& document = view.Document();
    PixelMap edges = InitBitMapRecord(area, edgeCache.bits.data());
    if (edgeCache.document == &document && edgeCache.magnification == view.Magnification() &&
        edgeCache.area == area)
        return edges;

    edgeCache.document = nullptr;
    edgeCache.bits.resize(size_t(edges.rowBytes) * area.Height());
    edges.pixels = edgeCache.bits.data();
    RenderMaskOutline(edges, {}, mask, document.faintMask, document.GetSelectionArea().bounds,
                      view.Magnification());
    edgeCache.document = &document;
    edgeCache.magnification = view.Magnification();
    edgeCache.area = area;
    return edges;
}

Region FrameOf(const VRect& rect) {
    return Region(rect) - rect.Inset(1);
}

TImageView* NextViewToDraw() {
    if (TImageView* current = CurrentImageView(); current && current->HasPendingArea()) return current;
    for (TImageView* view : AllImageViews())
        if (view->HasPendingArea()) return view;
    return nullptr;
}

}  // namespace

bool DrawPendingImageAreas() {
    const SavedViewFocus savedFocus;
    const uint32_t start = GetTicks();
    for (uint32_t spent = 0; spent < kDrawingSliceTicks; spent = GetTicks() - start) {
        TImageView* const view = NextViewToDraw();
        if (!view) break;
        view->DrawPendingArea(kDrawingSliceTicks - spent);
    }
    const bool more = NextViewToDraw() != nullptr;
    Application().SetIdleInterval(more ? 0 : kNeverIdle);
    if (more) RequestEarlyIdle();
    return more;
}

Pattern MarchingPattern(int phase, bool faint) {
    const uint8_t stripe = faint ? 0xCC : 0xF0;
    Pattern pattern;
    for (int row = 0; row < 8; ++row) pattern[row] = std::rotl(stripe, row - phase);
    return pattern;
}

Pattern MarchingStepPattern(int phase, bool faint) {
    Pattern pattern = MarchingPattern(phase, faint);
    const Pattern before = MarchingPattern(phase - 1, faint);
    for (int row = 0; row < 8; ++row) pattern[row] ^= before[row];
    return pattern;
}

void ForgetOutlineCache(const TImageDocument& document) {
    if (edgeCache.document == &document) edgeCache.document = nullptr;
}

void OffsetOutlineCache(const TImageDocument& document, VPoint offset) {
    if (edgeCache.document != &document) return;
    const int magnification = edgeCache.magnification;
    const VPoint moved = ImageToViewPoint(offset, magnification);
    // Where the selection was cut by the window or the image, the edges at the cut are not those of the move.
    const bool whole =
        edgeCache.area + moved == ImageToViewRect(document.GetSelection().bounds, magnification);
    if (whole && ViewToImagePoint(moved, magnification) == offset)
        edgeCache.area += moved;
    else
        edgeCache.document = nullptr;
}

// The display

bool TImageView::PrepareViewDisplay(bool force) {
    if (!force && display && display->Suits(Document(), ScreenDepth())) return false;
    display.reset();
    CatchFailure([&] {
        display = std::make_unique<ImageDisplay>(Document(), channels, ScreenDepth());
        const std::optional<PaletteRecord> palette = display->WindowPalette();
        // A window behind another keeps its colours for when it comes to the front, and leaves the screen
        // those of the window in front.
        if (TWindow* window = ImageWindow(); window && window != Application().FrontDocumentWindow()) {
            if (ScreenDepth() > 4)
                GetPlatformWindow()->palette = palette;  // as the screen's own would keep it
        } else if (window) {
            SetPortPaletteRecord(GetPlatformWindow(), palette ? &*palette : nullptr);
        }
    });
    return true;
}

void TImageView::RefreshViewDisplay(bool redraw) {
    PrepareViewDisplay(true);
    if (IsCurrent()) RefreshColorControls();
    if (redraw) InvalidateImage();
}

void TImageView::DrawImageInto(const PixelMap& destination, const VRect& viewRect, VPoint origin,
                               int atMagnification) {
    PrepareViewDisplay();
    if (!display) {
        if (destination.port == &GetCurrentDrawPort()) FillRectWithPattern(viewRect - origin, kGrayPattern);
        return;
    }

    const TImageDocument& image = Document();
    const int reduction = std::abs(image.previewReduction);
    const bool useCopy =
        image.previewCopy && reduction > 0 && atMagnification < -1 && atMagnification % reduction == 0;
    const int copyMagnification = !useCopy                        ? atMagnification
                                  : atMagnification == -reduction ? 1
                                                                  : atMagnification / reduction;
    if (image.previewHook) {
        const ScopedPort savedPort;
        image.previewHook->UpdatePreviewRect(viewRect, useCopy, copyMagnification);
    }

    const ImageDisplay::Target target{destination, origin, drawWithSharedCube};
    Region rest = viewRect;
    if (useCopy) {
        const VRect copied = Overlap(viewRect, ImageToViewRect(image.previewCopy->bounds, copyMagnification));
        display->DrawLayer(*image.previewCopy, copied, copyMagnification, target);
        rest -= copied;
    }
    for (const VRect& rect : rest.Rects()) display->DrawLayer(*image.layer, rect, atMagnification, target);
}

// Pending areas

void TImageView::InvalidateImage() {
    InvalidateImageArea(Document().GetImageBounds());
}

void TImageView::InvalidateImageArea(const VRect& imageRect) {
    InvalidateViewArea(MapImageRectToView(imageRect));
}

void TImageView::InvalidateViewArea(const VRect& viewRect) {
    if (viewRect.IsEmpty() || !GetWindow()) return;
    pending |= viewRect;
    Application().SetIdleInterval(0);
    RequestEarlyIdle();
}

// A band of rows of tiles at a time, until the time is up. Answers what is left. The view has the focus.
Region TImageView::DrawImageRegion(Region region, uint32_t ticks) {
    const uint32_t start = GetTicks();
    // The window shows what the image holds even on a full scratch disk: the pages that drawing reads may
    // stay in memory past the budget until work that needs the room finds it.
    const VMOverdraft overdraft;
    region &= MapImageRectToView(Document().GetImageBounds());
    if (!Document().GetDocumentPlane(0)) return {};
    while (!region.IsEmpty()) {
        VRect band = region.Bounds();
        VRect tiles = Document().TileRectAtImagePoint(MapViewPointToImage(band.TopLeft()));
        PrepareViewDisplay();
        if (display) tiles.bottom = tiles.top + tiles.Height() * display->TileRowsPerBand(magnification);
        band.bottom = std::min(band.bottom, MapImageRectToView(tiles).bottom);

        for (const VRect& rect : (region & band).Rects()) {
            const ScopedClip clip(rect);
            DrawImageInto(GetCurrentDrawPort().pixelMap, rect, {}, magnification);
            DrawOverlay(*this, rect);
        }
        region -= band;
        if (!region.IsEmpty() && ticks != kNoTimeLimit && GetTicks() - start >= ticks) break;
    }
    return region;
}

void TImageView::Draw(const VRect& area) {
    const DrawingMode mode = std::exchange(imageDrawingMode, DrawingMode::normal);
    const VRect visible = Overlap(area, GetVisibleRect());
    if (mode == DrawingMode::atIdle) return InvalidateViewArea(visible);

    if (PrepareViewDisplay()) InvalidateImage();
    pending -= visible;
    const Region left =
        DrawImageRegion(visible, mode == DrawingMode::atOnce ? kNoTimeLimit : kDrawingSliceTicks);
    InvalidateViewArea(left.Bounds());
    DrawOutlineWithin(visible);
}

void TImageView::UpdateNow() {
    TView::UpdateNow();
    if (HasPendingArea()) DrawPendingArea(kDrawingSliceTicks);
}

void TImageView::DrawViewAreaNow(const VRect& viewRect) {
    if (!Focus()) return;
    const VRect visible = Overlap(viewRect, GetVisibleRect());
    pending -= viewRect;
    DrawImageRegion(visible, kNoTimeLimit);
    DrawOutlineWithin(visible);
}

void TImageView::DrawPendingArea(uint32_t ticks) {
    // Taken out first, so that an area that fails to draw is not tried again for ever.
    const Region wanted = std::exchange(pending, {}) & GetVisibleRect();
    if (!Focus()) return;
    pending |= DrawImageRegion(wanted, ticks);
    StepSelectionEdges(false);
}

// The outline

void TImageView::DrawOutlineWithin(const VRect& area) {
    const ScopedClip clip(area);
    StepSelectionEdges(false);
}

void TImageView::StepSelectionEdges(bool step) {
    if (IsCurrent() && Application().IsApplicationActive())
        DrawSelectionEdges(step);
    else
        outlineDeferred = true;
}

void TImageView::DrawSelectionEdges(bool step) {
    if (edgesHidden || HasPendingArea()) {
        outlineDeferred = true;
        return;
    }
    if (step && std::exchange(outlineDeferred, false)) step = false;

    const Selection selection = Document().GetSelectionArea();
    const VRect outline = MapImageRectToView(selection.bounds);
    if (outline.IsEmpty() || !Focus()) return;
    if (selection.plain)
        DrawFrameOutline(outline, step);
    else
        CatchFailure([&] { DrawMaskOutline(outline, *selection.mask, step); });
}

void TImageView::DrawFrameOutline(const VRect& frame, bool step) {
    const Pattern pattern = step ? MarchingStepPattern(outlinePhase) : MarchingPattern(outlinePhase);
    for (const VRect& side : (FrameOf(frame) & ClipRectToPort(GetVisibleRect())).Rects()) {
        PixelMap line = InitBitMapRecord(side, nullptr);
        Bytes bits(size_t(line.rowBytes) * side.Height(), 0xFF);
        line.pixels = bits.data();
        DisplaySuite::DrawPixelMapInBands(line, pattern, step);
    }
    if (!step) DrawOverlayAlongEdges(*this, frame);
}

void TImageView::DrawMaskOutline(const VRect& outline, TVMArray& mask, bool step) {
    const VRect area = Overlap(outline, GetVisibleRect());
    const VRect wanted = Overlap(area, ClipRectToPort(area));
    if (wanted.IsEmpty()) return;

    PixelMap edges = EdgeMap(*this, area, mask);
    edges.pixels = edges.Row(wanted.top - area.top);
    edges.bounds = {wanted.top, area.left, wanted.bottom, area.right};
    const bool faint = Document().faintMask;
    DisplaySuite::DrawPixelMapInBands(
        edges, step ? MarchingStepPattern(outlinePhase, faint) : MarchingPattern(outlinePhase, faint), step);
    if (!step) DrawOverlayOverOutline(*this, edges.bounds, edges);
}

void TImageView::EraseSelectionEdges(bool now) {
    const Selection selection = Document().GetSelectionArea();
    const VRect outline = MapImageRectToView(selection.bounds);
    if (outline.IsEmpty() || edgesHidden || !GetWindow()) return;

    const Region covered = selection.plain ? FrameOf(outline) : Region(outline);
    outlineDeferred = true;
    if (!now) {
        for (const VRect& rect : covered.Rects()) InvalidateViewArea(rect);
    } else if (Focus()) {
        pending -= covered;
        DrawImageRegion(covered & GetVisibleRect(), kNoTimeLimit);
    }
}

void TImageView::SetEdgesHidden(bool hide, bool eraseNow) {
    if (hide == edgesHidden) return;
    if (hide) EraseSelectionEdges(eraseNow);
    edgesHidden = hide;
    if (!hide) StepSelectionEdges(false);
}

void TImageView::StepOutlinePhase() {
    const uint32_t now = GetTicks();
    if (int32_t(now - nextOutlineStep) < 0 && nextOutlineStep != 0) return;
    // Out of sight, in a minimised window or a folded palette, the outline keeps its phase, which is still
    // the one drawn there when the window shows again.
    if (const TWindow* window = GetWindow(); !window || !ShowsOnScreen(window->ViewHandle())) return;
    outlinePhase = (outlinePhase + 1) % kOutlinePhases;
    {
        const SavedViewFocus savedFocus;
        StepSelectionEdges(true);
    }
    // The pause is counted from the end of the drawing: an outline that takes longer to draw than the pause
    // must still leave the program time for the user.
    nextOutlineStep = GetTicks() + kOutlineStepTicks;
}

}  // namespace kv
