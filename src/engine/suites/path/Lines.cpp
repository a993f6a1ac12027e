// The path suite: its table, the line tracer and the flattening of curves.
#include <cstdlib>

#include "engine/suites/PathSuite.h"
#include "engine/suites/path/Chains.h"

namespace kv {

// Turns straight lines and curves into runs of pixels, for drawing and for edge tables alike. A
// curve is cut into monotone pieces, each of which is halved until it is flat; the points left
// over form a polyline, which is split into chains that are traced one way throughout. A line has
// to pass ClipLine before it is traced, because the tracers need its clipped end pixels together
// with its unclipped ends. Work by columns is done by the row code on a transposed line.
KV_SUITE_TABLE(PathSuite);

namespace {

int SignOf(int value) {
    return (value > 0) - (value < 0);
}

ClippedLine Transposed(const ClippedLine& line) {
    const auto turned = [](VPoint p) { return VPoint{p.h, p.v}; };
    return {turned(line.start), turned(line.end), turned(line.firstPixel), turned(line.lastPixel)};
}

// To the rows from first to last, both inside.
bool ClipToRows(ClippedLine& line, int first, int last) {
    const bool down = line.firstPixel.v <= line.lastPixel.v;
    VPoint& upper = down ? line.firstPixel : line.lastPixel;
    VPoint& lower = down ? line.lastPixel : line.firstPixel;
    if (upper.v > last || lower.v < first) return false;

    // Works from the unclipped ends, so that a cut line keeps its slope. The divisor is not zero
    // when this is called: a line that needs cutting has its ends in different rows.
    const auto columnAtTopOf = [&](int64_t row) {
        const int64_t across = FloorDivide<int64_t>(
            (row * kSubPixelsPerPixel - line.start.v) * (int64_t{line.end.h} - line.start.h),
            int64_t{line.end.v} - line.start.v);
        return int((line.start.h + across) >> kSubPixelBits);
    };
    if (upper.v < first) upper = {first, columnAtTopOf(first)};
    // The line leaves the last row through its lower edge, which is the top of the row after it.
    if (lower.v > last) lower = {last, columnAtTopOf(last + 1)};
    return true;
}

// Both handles lie within about half a pixel of the chord.
bool IsFlat(const Cubic& curve) {
    // Judged on whole pixels: a chord of 3 down and 4 right has limit 3, and a handle at 2, 2
    // passes with |2 * 4 - 2 * 3| = 2. A chord of one step or none has limit 0 and is flat at
    // once, which is right only for a monotone curve, whose handles stay between its ends.
    Cubic pixels;
    std::ranges::transform(curve, pixels.begin(), SubPixelToPixelFloor);
    const VPoint chord = pixels[3] - pixels[0];
    const int64_t limit = (std::abs(chord.v) + std::abs(chord.h)) / 2;
    const auto isNear = [&](VPoint handle) {
        return std::abs(int64_t{handle.v} * chord.h - int64_t{handle.h} * chord.v) <= limit;
    };
    return limit == 0 || (isNear(pixels[1] - pixels[0]) && isNear(pixels[2] - pixels[3]));
}

// Each point is rounded once from the original four, and both halves get the same middle point, so
// no gap opens. Coordinates 0, 0, 8, 8 give 0, 0, 2, 4 and 4, 6, 8, 8.
std::array<Cubic, 2> Halve(const Cubic& curve) {
    Cubic left = curve, right = curve;
    for (Axis axis : kBothAxes) {
        const int64_t a = curve[0][axis], b = curve[1][axis], c = curve[2][axis], d = curve[3][axis];
        left[1][axis] = int((a + b + 1) >> 1);
        left[2][axis] = int((a + 2 * b + c + 2) >> 2);
        left[3][axis] = right[0][axis] = int((a + 3 * b + 3 * c + d + 4) >> 3);
        right[1][axis] = int((b + 2 * c + d + 2) >> 2);
        right[2][axis] = int((c + d + 1) >> 1);
    }
    return {left, right};
}

// The curve is monotone, so its ends span its bounds.
void Flatten(const Cubic& curve, const VRect& clip, int depth, std::vector<VPoint>& points) {
    const VRect box = VRect::FromCorners(curve[0], curve[3]);
    const bool outside =
        box.bottom < clip.top || box.top > clip.bottom || box.right < clip.left || box.left > clip.right;
    // Only the end is added, since the start is already in the list. A piece outside the clip
    // still leaves its end: its chord stays in the same box, and the polyline stays joined.
    if (outside || IsFlat(curve)) return points.push_back(curve[3]);
    for (const Cubic& half : Halve(curve))
        depth > 1 ? Flatten(half, clip, depth - 1, points) : points.push_back(half[3]);
}

}  // namespace

// A zero sign neither conflicts nor settles anything; the first sign that is not zero fixes its
// part of the way. After a step of 1 down and 3 right, a diagonal step goes on, but 3 down and 1
// right turns.
bool ChainSplitter::BeginsChain(VPoint step) {
    const std::array<int, 3> signs{SignOf(step.v), SignOf(step.h),
                                   SignOf(std::abs(step.h) - std::abs(step.v))};
    const bool turns = way[0] * signs[0] < 0 || way[1] * signs[1] < 0 || way[2] * signs[2] < 0;
    if (turns) way = {};
    for (size_t i = 0; i < way.size(); ++i)
        if (way[i] == 0) way[i] = signs[i];
    return turns;
}

std::vector<Chain> SplitIntoChains(std::span<const VPoint> points) {
    std::vector<Chain> chains;
    size_t first = 0;
    ChainSplitter splitter;
    for (size_t index = 1; index < points.size(); ++index) {
        // Read before the step is taken in, because a turn replaces the way of the chain that is
        // ending.
        const bool horizontal = splitter.Horizontal();
        if (splitter.BeginsChain(points[index] - points[index - 1])) {
            chains.push_back({points.subspan(first, index - first), horizontal});
            // Neighbouring chains share the point of the turn: if the step to point 3 turns, the
            // chains are 0 to 2 and 2 onward.
            first = index - 1;
        }
    }
    if (!points.empty()) chains.push_back({points.subspan(first), splitter.Horizontal()});
    return chains;
}

std::vector<VPoint> ScalePoints(std::span<const VPoint> points, Point factor) {
    std::vector<VPoint> scaled;
    for (VPoint point : points) scaled.push_back(ScalePointBy(point, factor));
    return scaled;
}

std::vector<VPoint> FlattenCurveSegment(const Cubic& curve, const VRect& clip) {
    std::vector<VPoint> points{curve[0]};
    for (const Cubic& piece : SplitCurvesAtHorizontalExtrema(SplitCurvesAtVerticalExtrema({curve})))
        PathSuite::FlattenCubic(piece, PixelRectToSubPixel(clip), points);
    return points;
}

namespace PathSuite {

bool builtin::ClipLine(VPoint start, VPoint end, const VRect& clip, ClippedLine& line) {
    // Odd coordinates keep the ends off the pixel edges; one even one keeps the line off the corners.
    start = {start.v | 1, start.h | 1};
    end = {end.v | 1, end.h | 1};
    // With one column coordinate even and the other three odd, the equation for passing a corner
    // would equate an odd and an even product. Taking the left end makes the choice independent of
    // the line's direction.
    if (start.h != end.h) (start.h < end.h ? start.h : end.h) &= ~1;
    line = {start, end, SubPixelToPixelFloor(start), SubPixelToPixelFloor(end)};
    // The row at clip.bottom and the column at clip.right are let through, so that a line can
    // still cross the lower edge of the last row.
    if (clip.IsEmpty() || !ClipToRows(line, clip.top, clip.bottom)) return false;

    ClippedLine turned = Transposed(line);
    if (!ClipToRows(turned, clip.left, clip.right)) return false;
    line = Transposed(turned);
    // Rounding at a corner of the clip can step outside it again.
    for (VPoint* pixel : {&line.firstPixel, &line.lastPixel})
        pixel->v = std::clamp(pixel->v, clip.top, clip.bottom);
    return true;
}

// Appends one run per row, the number of column steps taken in it, so there is one run more than
// there are row steps. A line within one pixel appends nothing.
void builtin::TraceRowRuns(const ClippedLine& line, std::vector<int>& runs) {
    VPoint steps = line.lastPixel - line.firstPixel;
    if (steps == VPoint{}) return;
    int64_t length[2], toEdge[2];
    for (Axis axis : kBothAxes) {
        // For a clipped line the start lies outside firstPixel, and this may be negative or exceed
        // a pixel; the distance to the edge is then still right.
        const int64_t intoPixel = line.start[axis] - int64_t{line.firstPixel[axis]} * kSubPixelsPerPixel;
        length[axis] = std::abs(int64_t{line.end[axis]} - line.start[axis]);
        toEdge[axis] = line.end[axis] >= line.start[axis] ? kSubPixelsPerPixel - intoPixel : intoPixel;
        steps[axis] = std::abs(steps[axis]);
    }

    // Negative when the line meets the row's edge before the column's. In pixels, from middle to
    // middle, 1 down and 4 right starts at 1.5; two steps right bring it to -0.5, the step down to
    // 3.5, and the runs are 2, 2.
    int64_t error =
        (length[kHorizontal] * toEdge[kVertical] - length[kVertical] * toEdge[kHorizontal]) >> kSubPixelBits;
    for (runs.push_back(0); steps != VPoint{};) {
        // Once one direction is used up the other is forced, so the trace ends exactly at
        // lastPixel.
        if (steps.h == 0 || (steps.v > 0 && error < 0)) {
            runs.push_back(0);
            error += length[kHorizontal];
            --steps.v;
        } else {
            ++runs.back();
            error -= length[kVertical];
            --steps.h;
        }
    }
}

void builtin::TraceColumnRuns(const ClippedLine& line, std::vector<int>& runs) {
    PathSuite::TraceRowRuns(Transposed(line), runs);
}

void builtin::ReverseRuns(std::span<int> runs) {
    std::ranges::reverse(runs);
}

void builtin::FlattenCubic(const Cubic& curve, const VRect& clip, std::vector<VPoint>& points) {
    // Seven halvings limit a piece to 128 points.
    constexpr int kDepth = 7;
    Flatten(curve, clip, kDepth, points);
}

}  // namespace PathSuite
}  // namespace kv
