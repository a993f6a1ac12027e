/*
 * Turns the selection into closed subpaths for the work path. Prepare lists the old subpaths for
 * removal, handles a plain rectangle directly as four knots, and otherwise thresholds the mask
 * into EdgeMaps. FindNext then yields a start edge, TraceOutline walks the cracks from it, the
 * outline is fitted with cubics, and SubPathFromSegments joins these into a ring of knots. The
 * search and the trace share the used marks in EdgeMaps: an outline must be traced before the next
 * search, because FindNext stays on the edge it found until the trace has used it.
 */
#include "select/paths/MakePath.h"

#include <cmath>

#include "document/ImageDocument.h"
#include "document/ImageView.h"
#include "document/Upcalls.h"
#include "engine/ForkJoin.h"
#include "engine/geometry/SubPixel.h"
#include "engine/suites/PathSuite.h"
#include "framework/core/Progress.h"
#include "platform/base/Commands.h"
#include "select/paths/PathCommands.h"

namespace kv {
namespace {

constexpr uint16_t kTracedKnot = kKnotShown | kKnotLinked;

// The cracks between selected and unselected pixels, each of which the trace follows once. A lattice point
// (v, h) is the top-left corner of pixel (v, h); pixels outside the bounds are not selected.
class EdgeMaps {
public:
    // A pixel counts as selected from the threshold up: at 128 a level of 127 is out and 128 is
    // in; at 1 every level but 0 is in. The initialisers depend on the order in which the fields
    // are declared, since grown comes from bounds and the sizes from both.
    EdgeMaps(const Selection& selection, int threshold)
        : bounds(selection.bounds),
          grown(selection.bounds.Inset(-1)),
          width(grown.Width()),
          selected(size_t(int64_t{bounds.Height()} * bounds.Width())),
          usedHorizontal(size_t(int64_t{grown.Height()} * width)),
          usedVertical(usedHorizontal.size()) {
        const int columns = bounds.Width();
        ForEachTile(bounds, {Reading(*selection.mask)}, [&](const TileJob& job) {
            const ConstBlock& block = job.blocks[0];
            for (int row = 0; row < block.rows; ++row) {
                const uint8_t* levels = block.Row(row);
                uint8_t* flags = &selected[size_t(int64_t{job.area.top + row - bounds.top} * columns +
                                                  (job.area.left - bounds.left))];
                for (int column = 0; column < block.columns; ++column)
                    flags[column] = levels[column] >= threshold;
            }
        });
    }

    bool Selected(int v, int h) const {
        return bounds.Contains(VPoint{v, h}) &&
               selected[size_t(int64_t{v - bounds.top} * bounds.Width() + (h - bounds.left))];
    }
    // Runs from (v, h) to (v, h + 1), between the pixels above and below.
    bool HorizontalEdge(int v, int h) const { return Selected(v - 1, h) != Selected(v, h); }
    // Runs from (v, h) to (v + 1, h), between the pixels at left and right.
    bool VerticalEdge(int v, int h) const { return Selected(v, h - 1) != Selected(v, h); }

    // Answers whether the unused edge is there, and uses it.
    bool TakeHorizontal(int v, int h) { return Take(usedHorizontal, v, h, HorizontalEdge(v, h)); }
    bool TakeVertical(int v, int h) { return Take(usedVertical, v, h, VerticalEdge(v, h)); }

    // The next unused horizontal edge in reading order, from where the last search stopped.
    bool FindNext(VPoint& found) {
        // Looking at horizontal edges is enough, since no closed outline consists of vertical ones
        // alone. A resumed search re-enters its row at the column where it stopped.
        for (; scan.v < grown.bottom; ++scan.v, scan.h = grown.left) {
            PollAbortEvery();
            for (; scan.h < grown.right; ++scan.h) {
                if (HorizontalEdge(scan.v, scan.h) && !usedHorizontal[Index(scan.v, scan.h)]) {
                    found = scan;
                    return true;
                }
            }
        }
        return false;
    }

    const VRect bounds;

private:
    size_t Index(int v, int h) const { return size_t(int64_t{v - grown.top} * width + (h - grown.left)); }
    // An edge can be taken once in the whole trace, which is also what makes TraceOutline end. The
    // test against grown comes first, because Index holds only for points within it.
    bool Take(std::vector<bool>& used, int v, int h, bool present) {
        if (!grown.Contains(VPoint{v, h}) || !present || used[Index(v, h)]) return false;
        used[Index(v, h)] = true;
        return true;
    }
    // FindNext calls this on entering a row and again on resuming one, so it counts visits, not
    // distinct rows, and polls on each 64th.
    void PollAbortEvery() {
        if ((++rowsScanned & 63) == 0) PollAbort();
    }

    // One pixel larger on each side, so that the far edges have a slot: with columns 0 and 1
    // selected, the right-hand edge lies at h = 2.
    const VRect grown;
    const int width;
    std::vector<uint8_t> selected;
    std::vector<bool> usedHorizontal;
    std::vector<bool> usedVertical;
    VPoint scan = grown.TopLeft();
    int rowsScanned = 0;
};

enum Direction { kUp, kRight, kDown, kLeft, kFinished };

// Follows one outline with the selected pixels on its right: outer outlines clockwise, holes the other way.
std::vector<VPoint> TraceOutline(EdgeMaps& edges, VPoint start) {
    VPoint at = start;
    // The walk begins as if it had just gone along the found edge: to the left when the selected
    // pixel is above it, ending at (v, h), or to the right when it is below, ending at (v, h + 1).
    // The edge itself is not marked yet; taking it at last closes the ring.
    Direction direction = kLeft;
    if (at.v <= edges.bounds.top || (at.v < edges.bounds.bottom && edges.Selected(at.v, at.h))) {
        at.h += 1;
        direction = kRight;
    }
    std::vector<VPoint> points;
    while (direction != kFinished) {
        points.push_back(at);
        const int v = at.v, h = at.h;
        // The edge is marked as used while the arguments are evaluated, before this runs. The ||
        // chains below stop at the first success, so no second edge is used up.
        const auto go = [&](bool taken, VPoint to, Direction next) {
            if (!taken) return false;
            at = to;
            direction = next;
            return true;
        };
        bool moved = false;
        // A right turn is tried first, then straight on, then left. Where two selected pixels
        // touch only at a corner, the walk thus stays with the pixel it follows.
        switch (direction) {
            case kUp:
                moved = go(edges.TakeHorizontal(v, h), {v, h + 1}, kRight) ||
                        go(edges.TakeVertical(v - 1, h), {v - 1, h}, kUp) ||
                        go(edges.TakeHorizontal(v, h - 1), {v, h - 1}, kLeft);
                break;
            case kRight:
                moved = go(edges.TakeVertical(v, h), {v + 1, h}, kDown) ||
                        go(edges.TakeHorizontal(v, h), {v, h + 1}, kRight) ||
                        go(edges.TakeVertical(v - 1, h), {v - 1, h}, kUp);
                break;
            case kDown:
                moved = go(edges.TakeHorizontal(v, h - 1), {v, h - 1}, kLeft) ||
                        go(edges.TakeVertical(v, h), {v + 1, h}, kDown) ||
                        go(edges.TakeHorizontal(v, h), {v, h + 1}, kRight);
                break;
            case kLeft:
                moved = go(edges.TakeVertical(v - 1, h), {v - 1, h}, kUp) ||
                        go(edges.TakeHorizontal(v, h - 1), {v, h - 1}, kLeft) ||
                        go(edges.TakeVertical(v, h), {v + 1, h}, kDown);
                break;
            case kFinished: break;
        }
        if (!moved) direction = kFinished;
    }
    // The walk ends where it began, so the start stands twice: a lone pixel gives five points and
    // keeps four.
    if (points.size() > 1 && points.back() == points.front()) points.pop_back();
    for (VPoint& point : points) point = PixelToSubPixel(point);
    return points;
}

// Makes as many knots as there are segments; the list must not be empty. A segment's first handle
// goes to the knot it leaves, its second to the knot it reaches. Three segments give knot 0 at the
// start and knots 1 and 2 from the loop; the closing one then completes knot 2 and the arriving
// side of knot 0.
Owned<TSubPath> SubPathFromSegments(std::vector<FittedSegment>& segments, VPoint start) {
    std::sort(segments.begin(), segments.end(),
              [](const FittedSegment& a, const FittedSegment& b) { return a.firstIndex < b.firstIndex; });
    if (segments.size() > size_t(kMaxKnots)) RaiseFailure(kErrRegionTooLarge);
    Owned<TSubPath> subPath = New<TSubPath>(true);
    subPath->Reserve(int(segments.size()));
    subPath->AppendKnot(MakeKnot(start, start, start, kTracedKnot));
    // The bit is cleared but never set again, so a knot stays linked only if the segments on both
    // its sides are smooth there.
    const auto unlink = [](Knot& knot, bool smooth) {
        if (!smooth) knot.flags &= uint16_t(~kKnotLinked);
    };
    // The last segment comes back to the start, which is knot 0 already.
    for (size_t index = 0; index + 1 < segments.size(); ++index) {
        const FittedSegment& segment = segments[index];
        Knot& previous = subPath->Change(subPath->Count() - 1);
        SetKnotPoints(previous, previous.before, previous.anchor, segment.firstHandle);
        unlink(previous, segment.smoothStart);
        Knot knot = MakeKnot(segment.secondHandle, segment.end, segment.end, kTracedKnot);
        unlink(knot, segment.smoothEnd);
        subPath->AppendKnot(knot);
    }
    const FittedSegment& closing = segments.back();
    Knot& last = subPath->Change(subPath->Count() - 1);
    SetKnotPoints(last, last.before, last.anchor, closing.firstHandle);
    unlink(last, closing.smoothStart);
    // With a single segment this is the same knot as last, so the leaving handle set just above
    // has to be passed through.
    Knot& first = subPath->Change(0);
    SetKnotPoints(first, closing.secondHandle, first.anchor, first.after);
    unlink(first, closing.smoothEnd);
    return subPath;
}

class TMakePathCommand : public TSubPathListCommand {
public:
    int tolerance = 20;  // tenths of a pixel

private:
    void Prepare() override {
        // A tolerance of 20 is 2 pixels or 64 subpixels, about 90.5 after the factor of root two.
        const Fixed fitTolerance = X2FIX(std::sqrt(2.0) * (tolerance / 10.0) * kSubPixelsPerPixel);
        ChainImageCommand(NewDeselectCommand(View(), true));
        // This comes before the early return, so the old subpaths are listed for removal even when
        // nothing is selected.
        for (TSubPath* subPath : Path().NonEmptySubPaths()) AddToRemoveList(*subPath);
        const Selection selection = Document().GetSelectionArea();
        if (selection.bounds.IsEmpty() || !selection.mask) return;
        if (selection.plain) return AddRectangle(PixelRectToSubPixel(selection.bounds));

        const ProgressScope progress(kCmdMakePath);
        EdgeMaps edges(selection, Document().faintMask ? 1 : 128);
        VPoint start;
        while (edges.FindNext(start)) {
            PollAbort();
            const std::vector<VPoint> outline = TraceOutline(edges, start);
            if (outline.size() <= 5) continue;  // a lone pixel, or a hole of one
            std::vector<FittedSegment> segments;
            const ErrorCode fitted =
                PathSuite::FitCurves(outline, fitTolerance, [&](const FittedSegment& segment) {
                    if (segments.size() >= size_t(kMaxKnots)) RaiseFailure(kErrRegionTooLarge);
                    segments.push_back(segment);
                });
            if (fitted == kErrUserCancelled) RaiseSilentFailure();
            if (fitted != kNoError) RaiseFailure(fitted);
            // SubPathFromSegments reads the last segment, so an empty list must not reach it.
            if (segments.empty() ||
                (segments.size() == 1 && segments[0].smoothStart && segments[0].smoothEnd))
                continue;
            Owned<TSubPath> subPath = SubPathFromSegments(segments, outline.front());
            subPath->SetHandlesShown(false);
            subPath->Compact();
            AddToInstallList(std::move(subPath));
        }
    }

    // Handles that lie on their anchors make straight sides. The corners run clockwise, as traced
    // outer outlines do.
    void AddRectangle(const VRect& rect) {
        Owned<TSubPath> subPath = New<TSubPath>(true);
        for (const VPoint corner : {rect.TopLeft(), VPoint{rect.top, rect.right}, rect.BottomRight(),
                                    VPoint{rect.bottom, rect.left}})
            subPath->AppendKnot(MakeKnot(corner, corner, corner, kKnotShown));
        subPath->SetHandlesShown(false);
        AddToInstallList(std::move(subPath));
    }
};

}  // namespace

// The view must already have a work path, since it is dereferenced here. The tolerance is held to
// between half a pixel and ten pixels.
Owned<TImageCommand> MakePathFromSelection(TImageView& view, int tolerance) {
    Owned<TMakePathCommand> command = New<TMakePathCommand>();
    command->InitPathCommand(kCmdMakePath, view, *view.workPath);
    command->tolerance = std::clamp(tolerance, 5, 100);
    return command;
}

}  // namespace kv
