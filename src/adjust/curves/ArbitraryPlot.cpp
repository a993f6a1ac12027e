/*
 * Extends the spline plot with a second way of editing, in which strokes write straight into a
 * table of 256 levels. Mouse, cursor and drawing go to the base class unless freehand is on. Each
 * edit sends a notice, from which the owner fetches the table or the curve.
 */
#include "adjust/curves/ArbitraryPlot.h"

#include "dialogs/Tracking.h"
#include "platform/toolbox/Cursors.h"
#include "platform/toolbox/DrawPort.h"

namespace kv {
namespace {

constexpr int kPencilCursor = 1011;
constexpr int kMarkerRadius = 4;

}  // namespace

void TArbitraryPlot::SetInkDisplay(bool on) {
    inkDisplay = on;
    InvalidateView();
}

void TArbitraryPlot::SetFreehand(bool on) {
    freehand = on;
    // Forgets the last stroke, so that a Shift click after a change of tool does not draw a line
    // from an old point.
    strokeEnd.reset();
    InvalidateView();
}

void TArbitraryPlot::SetTable(const LookUpTable& newTable) {
    table = newTable;
    InvalidateView();
}

void TArbitraryPlot::SetMarker(std::optional<Point> levels) {
    // Redraws only on a real change, since the dialog clears the marker at every idle.
    if (std::exchange(marker, levels) != levels) InvalidateView();
}

int TArbitraryPlot::ValueToOffset(int level) const {
    // Rounds to the nearest offset, and ink mirrors the axis. With a last offset of 170, level 100
    // lies at 67, or at 103 for ink.
    const int offset = (level * LastOffset() + 128) / 255;
    return inkDisplay ? LastOffset() - offset : offset;
}

int TArbitraryPlot::OffsetToValue(int offset) const {
    const int level = (offset * 255 + LastOffset() / 2) / LastOffset();
    return inkDisplay ? 255 - level : level;
}

void TArbitraryPlot::Draw(const VRect& area) {
    if (freehand) {
        DrawGrid();
        for (const VPoint point : PointsOfTable(table))
            FillRectWithColor(VRect::At(point, {1, 1}), kBlackColor);
    } else {
        TSplineCurvePlot::Draw(area);
    }
    if (marker) OutlineOval(VRect::At(PointOfLevels(*marker), {1, 1}).Inset(-kMarkerRadius));
}

// A stroke may leave the plot: levels outside the table are skipped, while values are held at 0 or
// 255.
void TArbitraryPlot::SetTableEntry(int level, int value) {
    if (level >= 0 && level <= 255) table[level] = uint8_t(std::clamp(value, 0, 255));
}

void TArbitraryPlot::DrawFreehandSegment(VPoint from, VPoint to) {
    const Point first = LevelsAtPoint(from);
    const Point last = LevelsAtPoint(to);
    const Point change = last - first;
    const int steps = std::abs(change.h);
    // Halves go away from the first level, whichever way the stroke runs and the line slopes.
    const int half = change.v < 0 ? -(steps / 2) : steps / 2;
    // Sets one entry for every level crossed. From level 10, value 20 to level 14, value 23 the
    // entries between become 21, 22 and 22. A plain click has no steps, so nothing is divided by
    // zero.
    for (int step = 1; step < steps; ++step)
        SetTableEntry(first.h + (change.h < 0 ? -step : step), first.v + (step * change.v + half) / steps);
    SetTableEntry(last.h, last.v);
    InvalidateView();
}

void TArbitraryPlot::MouseDownInView(VPoint where, TToolboxEvent& event) {
    if (!freehand) return TSplineCurvePlot::MouseDownInView(where, event);

    DrawFreehandSegment(event.IsShiftKeyDown() ? strokeEnd.value_or(where) : where, where);
    strokeEnd = where;
    CurveChanged();
    FollowPointer(*this, where, [&](VPoint pointer) {
        // A pointer at rest only reports a tracking step, so the table is not sent again.
        if (pointer == strokeEnd) return TrackingStep();
        DrawFreehandSegment(*std::exchange(strokeEnd, pointer), pointer);
        CurveChanged();
    });
}

void TArbitraryPlot::SetCursorShape(VPoint where) {
    if (freehand)
        SetCursorById(kPencilCursor);
    else
        TSplineCurvePlot::SetCursorShape(where);
}

}  // namespace kv
