// The path suite: edge tables, and the coverage and regions made from them.
#include "engine/suites/PathSuite.h"
#include "engine/suites/PixelLoop.h"
#include "engine/suites/path/Chains.h"

namespace kv {

// Turns outlines into pixel coverage or regions by noting where they cross each row of a table,
// which may be finer than the pixels by a factor each way. InitEdgeTable comes first, then lines
// and curves in any order, then FinishEdgeTable exactly once, since it replaces coded crossings by
// plain columns; only then can the table be rendered or made a region. Rendering counts samples
// per pixel, and the weights made here map such counts to 0 to 255: with 4 by 4 samples, 8 gives
// 128, and counts above 16 stay at 255.
LookUpTable MakeCoverageTable(Point factor) {
    const int samples = factor.v * factor.h;
    LookUpTable weights;
    for (int count = 0; count < 256; ++count)
        weights[count] = uint8_t(std::min(255, (count * 255 + samples / 2) / samples));
    return weights;
}

namespace PathSuite {
namespace {

// Each row's crossing is where the line passes the row's lower edge. A line beside the table crosses on the
// table's side, so it is clipped to the rows only.
void AddLine(EdgeTable& edges, VPoint start, VPoint end, bool horizontal) {
    constexpr int kFar = 1 << 26;
    ClippedLine line;
    if (!PathSuite::ClipLine(start, end, {edges.bounds.top, -kFar, edges.bounds.bottom, kFar}, line)) return;
    const VPoint last = line.lastPixel;
    VPoint at = line.firstPixel;
    // A line that stays in one row passes no lower edge.
    if (at.v == last.v) return;

    const bool down = at.v < last.v;
    const int right = at.h < last.h ? 1 : -1;
    const auto crossRow = [&] {
        // Going up, the row crossed is the one being entered, so both directions note the same
        // rows: 2 to 5 and 5 to 2 both give rows 2, 3 and 4.
        const int row = down ? at.v++ : --at.v;
        const int column = std::clamp(at.h, edges.bounds.left, edges.bounds.right) - edges.bounds.left;
        // The low bit holds the direction, so sorting the codes sorts by column.
        edges.rows[row - edges.bounds.top].push_back(2 * column + down);
    };

    std::vector<int> runs;
    (horizontal ? PathSuite::TraceRowRuns : PathSuite::TraceColumnRuns)(line, runs);
    for (int run : runs) {
        // By rows, a run is the distance moved before the row is left, and the last run leaves
        // none. By columns, a run is the number of rows left within one column.
        if (horizontal) {
            at.h += right * run;
            if (at.v != last.v) crossRow();
        } else {
            for (; run > 0; --run) crossRow();
            at.h += right;
        }
    }
}

// Calls visit(left, right) for each stretch of a finished row that is inside the shape.
template <class Visit>
void ForEachSpan(const EdgeTable& edges, int row, Visit visit) {
    const std::vector<int>& columns = edges.rows[row - edges.bounds.top];
    for (size_t index = 0; index + 1 < columns.size(); index += 2)
        visit(edges.bounds.left + columns[index], edges.bounds.left + columns[index + 1]);
}

// By halves, because adding one rectangle at a time would copy the region for each.
host::Region Unite(std::span<const host::RECT> rects) {
    // Two or more rectangles split into two shorter, non-empty parts, so the recursion ends here.
    if (rects.size() <= 1) return rects.empty() ? host::Region() : host::Region(rects.front());
    return Unite(rects.first(rects.size() / 2)) | Unite(rects.subspan(rects.size() / 2));
}

}  // namespace

// Anything the table held before is discarded.
void builtin::InitEdgeTable(EdgeTable& edges, const VRect& area, Point factor) {
    edges = {ScaleRectBy(area, factor), factor};
    edges.rows.resize(std::max(edges.bounds.Height(), 0));
}

// The polyline is not closed here: an outline needs its last point to repeat its first, or another
// call to add the missing side.
void builtin::AddPolylineEdges(EdgeTable& edges, std::span<const VPoint> points, bool scaled) {
    const std::vector<VPoint> inTable = ScalePoints(points, scaled ? edges.factor : Point{1, 1});
    // The half pixel added to both ends moves a row's lower edge onto its middle, so a pixel is
    // inside when its middle is. A left side at 2.3 gives column 2, one at 2.7 gives column 3.
    for (const Chain& chain : SplitIntoChains(inTable))
        for (size_t index = 1; index < chain.points.size(); ++index)
            AddLine(edges, chain.points[index - 1] + kToPixelCenter, chain.points[index] + kToPixelCenter,
                    chain.horizontal);
}

void builtin::AddCurveSegmentEdges(EdgeTable& edges, const Cubic& curve) {
    PathSuite::AddPolylineEdges(edges, FlattenCurveSegment(ScaleCubicBy(curve, edges.factor), edges.bounds),
                                false);
}

// With winding, only crossings that enter from or return to zero turns count; otherwise all of
// them do. Down at 2 and 5 and up at 8 and 9 give 2 to 9 with winding, and 2 to 5 and 8 to 9
// without.
void builtin::FinishEdgeTable(EdgeTable& edges, bool winding) {
    for (std::vector<int>& row : edges.rows) {
        std::ranges::sort(row);
        std::vector<int> columns;
        for (int turns = 0; int crossing : row) {
            const bool wasInside = turns != 0;
            turns += crossing & 1 ? 1 : -1;
            if (winding && wasInside && turns != 0) continue;
            // Entering and leaving at one column cancel.
            !columns.empty() && columns.back() == crossing >> 1 ? columns.pop_back()
                                                                : columns.push_back(crossing >> 1);
        }
        row = std::move(columns);
    }
}

// Adds to the counts without clearing them, so they have to start at zero. A byte must be able to
// hold all samples of a pixel.
void builtin::RenderEdgeCoverage(const EdgeTable& edges, Block counts, VPoint place) {
    CoreSuite::LoopHook();
    const VRect wanted = ScaleRectBy(VRect::At(place, counts.Size()), edges.factor);
    const int width = edges.factor.h;
    for (int row = std::max(wanted.top, edges.bounds.top); row < std::min(wanted.bottom, edges.bounds.bottom);
         ++row) {
        uint8_t* bytes = counts.Row((row - wanted.top) / edges.factor.v);
        ForEachSpan(edges, row, [&](int left, int right) {
            left = std::max(left, wanted.left) - wanted.left;
            right = std::min(right, wanted.right) - wanted.left;
            if (left >= right) return;
            const int first = left / width, end = right / width;
            // Whole pixels are added first and the ends corrected after. With width 4, samples 3
            // to 9 give 4, 4, then 1, 4, 1. Within a single pixel the subtraction may wrap below
            // zero, and the addition brings it back.
            for (int pixel = first; pixel < end; ++pixel) bytes[pixel] += width;
            bytes[first] -= left % width;
            // Without the test, a span that ends at the right edge would touch the byte past the
            // row.
            if (right % width != 0) bytes[end] += right % width;
        });
    }
}

// The region is in the table's own units, not divided by the factor, and the clip has to be in the
// same units.
host::Region builtin::EdgeTableToRegion(const EdgeTable& edges, const VRect& clip) {
    std::vector<host::RECT> rects;
    for (int row = edges.bounds.top; row < edges.bounds.bottom; ++row)
        ForEachSpan(edges, row, [&](int left, int right) { rects.push_back({left, row, right, row + 1}); });
    return Unite(rects) & ToHost(clip);
}

}  // namespace PathSuite
}  // namespace kv
