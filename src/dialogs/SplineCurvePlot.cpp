/*
 * Shows a curve over a grid and lets the user add, move and remove its points with the mouse. A
 * press is matched to an existing point or to a place for a new one, and the drag then rebuilds
 * the curve from the other points at each step. Offsets are pixels from the plot's origin,
 * rightwards and upwards; levels are the curve's values, with input in h and output in v. Points
 * must stay in order of input, which AllowedOffsets ensures by limiting a drag to the space
 * between the neighbours.
 */
#include "dialogs/SplineCurvePlot.h"

#include <limits>

#include "dialogs/Tracking.h"
#include "platform/toolbox/Cursors.h"
#include "platform/toolbox/DrawPort.h"
#include "platform/toolbox/Theme.h"

namespace kv {
namespace {

constexpr int kGrabPointCursor = 1101;
constexpr int kAddPointCursor = 1102;
constexpr int kDragPointCursor = 1103;

// In pixels.
constexpr int kGrabDistance = 8;
// The least gap along the input axis that a drag leaves between neighbours.
constexpr int kPointSpacing = 4;
constexpr int kRemovalMargin = 2;

}  // namespace

void TSplineCurvePlot::SetCurve(const CurveRecord& newCurve) {
    curve = newCurve;
    InvalidateView();
}

Point TSplineCurvePlot::LevelsAtPoint(VPoint where) const {
    const Point offsets = OffsetsAtPoint(where);
    return {OffsetToValue(offsets.v), OffsetToValue(offsets.h)};
}

VPoint TSplineCurvePlot::PointOfLevels(Point levels) const {
    return PlotOrigin() + Point{-ValueToOffset(levels.v), ValueToOffset(levels.h)};
}

std::vector<VPoint> TSplineCurvePlot::PointsOfTable(const LookUpTable& table) const {
    std::vector<VPoint> points;
    // One point for each pixel column: the column gives the input level and the table the output.
    for (int column = 0; column <= LastOffset(); ++column)
        points.push_back(PlotOrigin() + Point{-ValueToOffset(table[OffsetToValue(column)]), column});
    return points;
}

void TSplineCurvePlot::DrawGridLines(int divisions) {
    const VRect plot = GetViewExtent().Inset(1);
    for (int line = 1; line < divisions; ++line) {
        // Rounds to the nearest pixel. With LastOffset() at 255 and four divisions, the lines fall
        // at 64, 128 and 191.
        const int offset = (LastOffset() * line + divisions / 2) / divisions;
        const VPoint at = PlotOrigin() + Point{-offset, offset};
        FillGridLine({at.v, plot.left, at.v + 1, plot.right});
        FillGridLine({plot.top, at.h, plot.bottom, at.h + 1});
    }
    DrawWellFrame(GetViewExtent());
}

void TSplineCurvePlot::Draw(const VRect&) {
    DrawGrid();
    DrawSmoothPolyline(PointsOfTable(BuildCurveTable(curve)), kBlackColor);
    for (const Point point : curve.points)
        FillRectWithColor(VRect::At(PointOfLevels(point), {1, 1}).Inset(-2), kBlackColor);
}

// Only the distance along the input axis counts, and outside the ends it is none.
TSplineCurvePlot::Hit TSplineCurvePlot::HitTestPoint(VPoint where) const {
    const int count = int(curve.points.size());
    int nearest = 0;
    int nearestDistance = std::numeric_limits<int>::max();
    int insertion = 0;
    for (int index = 0; index < count; ++index) {
        // Positive when the pointer is past the point in order of input; a reversed axis runs the
        // other way, hence the sign.
        const int ahead = (where.h - PointOfLevels(curve.points[index]).h) * (IsReversed() ? -1 : 1);
        if (ahead > 0) insertion = index + 1;
        // Before the first point or after the last the distance is 0, so a press there takes that
        // end point and does not add one.
        const bool outside = ahead > 0 ? index == count - 1 : index == 0;
        const int distance = outside ? 0 : std::abs(ahead);
        if (distance < nearestDistance) {
            nearest = index;
            nearestDistance = distance;
        }
    }
    // With points at 0, 100 and 200, a press at 105 takes the middle one, while 140 is 40 from the
    // nearest and inserts at index 2. A full curve gives an existing point at any distance. A new
    // point is more than 8 from both neighbours, so it has room for the spacing.
    if (nearestDistance <= kGrabDistance || count == CurveRecord::kMaxPoints) return {nearest, true};
    return {insertion, false};
}

// All four edges belong to it.
Rect TSplineCurvePlot::AllowedOffsets(const std::vector<Point>& others, Hit hit) const {
    Rect box{0, 0, LastOffset(), LastOffset()};
    // The dragged point is not in others, so these two indices are its neighbours. With neighbours
    // at 40 and 100 it may go from 44 to 96; an end point has one neighbour and may reach the
    // plot's edge on its other side.
    for (const int neighbour : {hit.index - 1, hit.index}) {
        if (neighbour < 0 || neighbour >= std::ssize(others)) continue;
        const int offset = ValueToOffset(others[neighbour].h);
        if ((neighbour < hit.index) != IsReversed())
            box.left = offset + kPointSpacing;
        else
            box.right = offset - kPointSpacing;
    }
    // A curve from a file may leave its point no room but where it is.
    if (box.left > box.right) box.left = box.right = ValueToOffset(curve.points[hit.index].h);
    return box;
}

void TSplineCurvePlot::MouseDownInView(VPoint where, TToolboxEvent&) {
    const Hit hit = HitTestPoint(where);
    std::vector<Point> others = curve.points;
    if (hit.existing) others.erase(others.begin() + hit.index);
    // End points cannot be removed. In a curve of three, only index 1 passes: taking out index 2
    // leaves two others, and 2 is not less than 2.
    const bool removable = hit.index > 0 && hit.index < std::ssize(others);
    const Rect box = AllowedOffsets(others, hit);

    SetCursorById(kDragPointCursor);
    FollowPointer(*this, where, [&](VPoint pointer) {
        const Point wanted = OffsetsAtPoint(pointer);
        const Point allowed{std::clamp(wanted.v, box.top, box.bottom),
                            std::clamp(wanted.h, box.left, box.right)};
        const int beyond = std::max(std::abs(wanted.v - allowed.v), std::abs(wanted.h - allowed.h));
        // Each step starts from the untouched others, so a point dragged out of the box disappears
        // and returns when the pointer comes back. Up to 2 pixels beyond the box it is held at the
        // edge; at 3 it goes.
        CurveRecord edited{others};
        if (!removable || beyond <= kRemovalMargin)
            edited.points.insert(edited.points.begin() + hit.index,
                                 {OffsetToValue(allowed.v), OffsetToValue(allowed.h)});
        if (edited == curve) return TrackingStep();
        // The new curve is in place before CurveChanged is called, and steps that change nothing
        // do not get this far.
        SetCurve(edited);
        CurveChanged();
    });
}

void TSplineCurvePlot::SetCursorShape(VPoint where) {
    // Uses the same test as a press, so the cursor tells whether a click would grab a point or add
    // one.
    SetCursorById(HitTestPoint(where).existing ? kGrabPointCursor : kAddPointCursor);
}

}  // namespace kv
