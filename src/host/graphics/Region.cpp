/*
 * Represents an area as rectangles in rows from the top down, each row's rectangles sharing top
 * and bottom and running from left to right without touching. Set operations sweep two regions at
 * once, jumping between the lines and columns where either changes. RowCursor and Covers supply
 * those steps, and Builder collects the resulting runs and joins equal rows again. Edges are
 * half-open: the right and bottom ones lie outside.
 */
#include "host/Region.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace host {
namespace {

using RectSpan = std::span<const RECT>;

// Walks down the rows of a region.
class RowCursor {
public:
    // Only views the rectangles, which must outlive the cursor. Rows passed are dropped for good,
    // so y must not decrease between calls.
    explicit RowCursor(RectSpan rects) : rest(rects) {}

    // The rectangles that cover the line y. Lowers `until` to the next line at which they change.
    RectSpan RowAt(int y, int& until) {
        while (!rest.empty() && rest.front().bottom <= y) rest = rest.subspan(1);
        if (rest.empty()) return {};
        const RECT& first = rest.front();
        // Above the first remaining row the next change is its top; within it, its bottom. When no
        // rows remain `until` is left alone, so the other region alone decides the next step.
        until = std::min(until, first.top > y ? first.top : first.bottom);
        if (first.top > y) return {};
        size_t count = 1;
        while (count < rest.size() && rest[count].top == first.top) ++count;
        return rest.first(count);
    }

private:
    RectSpan rest;
};

// Drops what lies left of x and says whether the row covers x. Lowers `until` to where that changes.
bool Covers(RectSpan& row, int x, int& until) {
    while (!row.empty() && row.front().right <= x) row = row.subspan(1);
    if (row.empty()) return false;
    const bool inside = row.front().left <= x;
    until = std::min(until, inside ? row.front().right : row.front().left);
    return inside;
}

}  // namespace

// Takes rows from the top down, and their runs from the left.
class Region::Builder {
public:
    void AddRun(const RECT& run) {
        if (IsRectEmpty(run)) return;
        // A run that touches the one before it in the same row extends it. The `rowStart` test
        // keeps it from being joined to a rectangle of the row above.
        if (rects.size() > rowStart && rects.back().right == run.left)
            rects.back().right = run.right;
        else
            rects.push_back(run);
    }

    void EndRow() {
        if (rects.size() == rowStart) return;
        if (ContinuesRowAbove()) {
            for (size_t i = aboveStart; i < rowStart; ++i) rects[i].bottom = rects.back().bottom;
            rects.resize(rowStart);
        } else {
            aboveStart = rowStart;
            rowStart = rects.size();
        }
    }

    Region Finish() {
        Region region;
        if (rects.empty()) return region;
        // Rows are in order, so the first and last rectangles give top and bottom, but left and
        // right need a search. This must come before the rectangles are moved out.
        region.bounds = {std::ranges::min(rects, {}, &RECT::left).left, rects.front().top,
                         std::ranges::max(rects, {}, &RECT::right).right, rects.back().bottom};
        region.rects = std::move(rects);
        return region;
    }

private:
    bool ContinuesRowAbove() const {
        const RectSpan above = RectSpan(rects).subspan(aboveStart, rowStart - aboveStart);
        return std::ranges::equal(above, RectSpan(rects).subspan(rowStart), [](const RECT& a, const RECT& b) {
            return a.left == b.left && a.right == b.right && a.bottom == b.top;
        });
    }

    std::vector<RECT> rects;
    size_t aboveStart = 0;
    size_t rowStart = 0;
};

RECT IntersectRect(const RECT& a, const RECT& b) {
    const RECT common{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                      std::min(a.bottom, b.bottom)};
    // Rectangles that do not meet give inverted edges here, so any empty result is turned into the
    // zero rectangle.
    return IsRectEmpty(common) ? RECT{} : common;
}

Region::Region(const RECT& rect) {
    if (IsRectEmpty(rect)) return;
    rects = {rect};
    bounds = rect;
}

Region Region::Ellipse(const RECT& bounds) {
    if (IsRectEmpty(bounds)) return {};
    const double halfWidth = bounds.Width() / 2.0;
    const double halfHeight = bounds.Height() / 2.0;
    Builder builder;
    for (int y = bounds.top; y < bounds.bottom; ++y) {
        // Measured at the middle of the line, which keeps it strictly between -1 and 1 and the
        // square root real. In a 4 by 4 ellipse the first line gives -0.75 and an inset of 1, the
        // second -0.25 and an inset of 0.
        const double fromCentre = (y - bounds.top + 0.5 - halfHeight) / halfHeight;
        const int inset = int(std::lround(halfWidth * (1 - std::sqrt(1 - fromCentre * fromCentre))));
        builder.AddRun({bounds.left + inset, y, bounds.right - inset, y + 1});
        builder.EndRow();
    }
    return builder.Finish();
}

bool Region::Contains(POINT point) const {
    int until = INT_MAX;
    RectSpan row = RowCursor(rects).RowAt(point.y, until);
    return Covers(row, point.x, until);
}

void Region::Offset(int dx, int dy) {
    if (IsEmpty()) return;
    for (RECT& rect : rects) rect = OffsetRect(rect, dx, dy);
    bounds = OffsetRect(bounds, dx, dy);
}

// `keep` must refuse points in neither region, because the sweep starts at INT_MIN and crosses the
// empty space around both. INT_MAX as the next position means that no change is left. Taking 4 to
// 6 from 0 to 10, x stops at 0, 4, 6 and 10, and the runs 0 to 4 and 6 to 10 are kept.
template <class Keep>
Region Region::Combine(const Region& other, Keep keep) const {
    Builder builder;
    RowCursor mine(rects), theirs(other.rects);
    for (int y = INT_MIN, nextY; y != INT_MAX; y = nextY) {
        nextY = INT_MAX;
        RectSpan myRow = mine.RowAt(y, nextY);
        RectSpan theirRow = theirs.RowAt(y, nextY);
        for (int x = INT_MIN, nextX; x != INT_MAX; x = nextX) {
            nextX = INT_MAX;
            const bool inMine = Covers(myRow, x, nextX);
            const bool inTheirs = Covers(theirRow, x, nextX);
            if (keep(inMine, inTheirs)) builder.AddRun({x, y, nextX, nextY});
        }
        builder.EndRow();
    }
    return builder.Finish();
}

Region Region::operator|(const Region& other) const {
    return Combine(other, [](bool a, bool b) { return a || b; });
}

Region Region::operator&(const Region& other) const {
    // Two plain rectangles need no sweep; if they do not meet, the zero rectangle becomes an empty
    // region.
    if (IsRectangular() && other.IsRectangular()) return IntersectRect(bounds, other.bounds);
    return Combine(other, [](bool a, bool b) { return a && b; });
}

Region Region::operator-(const Region& other) const {
    return Combine(other, [](bool a, bool b) { return a && !b; });
}

}  // namespace host
