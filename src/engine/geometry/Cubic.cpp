#include "engine/geometry/Cubic.h"

#include <cstdlib>

#include "engine/geometry/RealGeometry.h"
#include "engine/geometry/SubPixel.h"
#include "engine/suites/LowLevelTable.h"

namespace kv {
namespace {

std::vector<Cubic> SplitAtExtrema(const std::vector<Cubic>& curves, Axis axis) {
    constexpr int kMostExtrema = 2;
    std::vector<Cubic> pieces;
    for (Cubic rest : curves) {
        // Where a piece was split off, the rest starts level, whatever its rounded handle says: searched
        // from that handle, the rest could turn again at its very start and keep its real turn.
        for (int count = 0, leaving = rest[1][axis] - rest[0][axis]; count < kMostExtrema;
             ++count, leaving = 0) {
            const Fract turn =
                FindSignChange(leaving, rest[2][axis] - rest[1][axis], rest[3][axis] - rest[2][axis]);
            if (turn < 0) break;
            const auto [left, right] = SplitCubicAt(rest, turn);
            pieces.push_back(left);
            rest = right;
        }
        pieces.push_back(rest);
    }
    return pieces;
}

// Dragging

Fixed AngleOf(VPoint vector) {
    return FIXATAN2(vector.h, vector.v);
}

VPoint Times(VPoint vector, Fixed factor) {
    return {FIXMUL(vector.v, factor), FIXMUL(vector.h, factor)};
}

// Adds the drag to the handle and turns the sum back onto the handle's line.
VPoint BendHandle(VPoint handle, VPoint drag) {
    const VPoint sum = handle + drag;
    if (handle == VPoint{} || sum == VPoint{}) return {};
    const Fixed turn = AngleOf(sum) - AngleOf(handle);
    const int sense = FRACCOS(turn) < 0 ? -1 : 1;
    const Fract sine = sense * FRACSIN(turn), cosine = sense * FRACCOS(turn);
    return {FRACMUL(sum.v, cosine) - FRACMUL(sum.h, sine), FRACMUL(sum.h, cosine) + FRACMUL(sum.v, sine)};
}

// The factors with which the two vectors add up to the sum. The last two equations stand in when the
// vectors alone do not decide them.
std::array<Fixed, 2> SolveFixedLinearSystem(VPoint first, VPoint second, VPoint sum) {
    std::array<std::array<Fixed, 3>, 4> rows{{{first.h, second.h, sum.h},
                                              {first.v, second.v, sum.v},
                                              {kFixedOne, -kFixedOne, 0},
                                              {kFixedOne, kFixedOne, 0}}};
    for (int column = 0; column < 2; ++column) {
        const auto usable =
            std::find_if(rows.begin() + column, rows.end(), [&](auto& row) { return row[column] != 0; });
        if (usable != rows.end()) std::swap(rows[column], *usable);
        auto& pivot = rows[column];
        for (const Fixed divisor = pivot[column]; Fixed & value : pivot) value = FIXDIV(value, divisor);
        for (auto& row : rows) {
            if (&row == &pivot) continue;
            const Fixed factor = row[column];
            for (size_t index = 0; index < row.size(); ++index)
                row[index] = Fixed(int64_t{row[index]} - FIXMUL(factor, pivot[index]));
        }
    }
    return {rows[0][2], rows[1][2]};
}

// The nearest point

// (curve - point) . (the curve's derivative), which is 0 where the point lies square to the curve, as a
// Bezier of degree 5. Its parameter is in h.
using Quintic = std::array<RealPoint, 6>;

Quintic ConvertToNearestPointForm(const Cubic& curve, VPoint point) {
    constexpr double kShares[3][4] = {{1.0, 0.6, 0.3, 0.1}, {0.4, 0.6, 0.6, 0.4}, {0.1, 0.3, 0.6, 1.0}};
    Quintic form;
    for (int k = 0; k < 6; ++k) form[k].h = k / 5.0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j)
            form[i + j].v +=
                (PointToRealPoint(curve[i + 1] - curve[i]) * 3).Dot(PointToRealPoint(curve[j] - point)) *
                kShares[i][j];
    return form;
}

void FindCurveRoots(Quintic form, int depth, std::vector<Fract>& roots) {
    constexpr int kDeepest = 32;
    if (std::ranges::all_of(form, [&](RealPoint p) { return (p.v < 0) == (form[0].v < 0); })) return;
    if (depth >= kDeepest) return roots.push_back(X2FRAC((form.front().h + form.back().h) / 2));

    Quintic left;  // halving leaves the right half in the form
    for (size_t level = 0; level < form.size(); ++level) {
        left[level] = form[0];
        for (size_t index = 0; index + level + 1 < form.size(); ++index)
            form[index] = (form[index] + form[index + 1]) * 0.5;
    }
    FindCurveRoots(left, depth + 1, roots);
    FindCurveRoots(form, depth + 1, roots);
}

}  // namespace

Cubic ScaleCubicBy(Cubic curve, Point factor) {
    for (VPoint& point : curve) point = ScalePointBy(point, factor);
    return curve;
}

std::array<Cubic, 2> SplitCubicAt(const Cubic& curve, Fract parameter) {
    const auto between = [=](VPoint a, VPoint b) {
        return VPoint{MixByFraction(a.v, b.v, parameter), MixByFraction(a.h, b.h, parameter)};
    };
    const VPoint first = between(curve[0], curve[1]), middle = between(curve[1], curve[2]),
                 last = between(curve[2], curve[3]);
    const VPoint before = between(first, middle), after = between(middle, last),
                 split = between(before, after);
    return {Cubic{curve[0], first, before, split}, Cubic{split, after, last, curve[3]}};
}

std::vector<Cubic> SplitCurvesAtVerticalExtrema(const std::vector<Cubic>& curves) {
    return SplitAtExtrema(curves, kVertical);
}

std::vector<Cubic> SplitCurvesAtHorizontalExtrema(const std::vector<Cubic>& curves) {
    return SplitAtExtrema(curves, kHorizontal);
}

void DragCurveSegment(Cubic& curve, VPoint drag) {
    constexpr Fract kNearlyParallel = 0x3C000000;
    constexpr Fixed kEightThirds = 174763;
    VPoint first = curve[1] - curve[0], second = curve[2] - curve[3];
    if (first == VPoint{} || second == VPoint{} ||
        std::abs(FRACCOS(AngleOf(first) - AngleOf(second))) > kNearlyParallel) {
        first = BendHandle(first, drag);
        second = BendHandle(second, drag);
    } else {
        // The middle of the segment lies 3/8 of the handles' sum from the middle of its chord.
        const VPoint sum = Times(drag, kEightThirds);
        const auto [firstFactor, secondFactor] = SolveFixedLinearSystem(first + sum, second + sum, sum);
        first = Times(first + sum, firstFactor);
        second = Times(second + sum, secondFactor);
    }
    curve[1] = curve[0] + first;
    curve[2] = curve[3] + second;
}

Fract NearestPointOnCurve(const Cubic& curve, VPoint point) {
    std::vector<Fract> candidates{0, kFractOne};
    FindCurveRoots(ConvertToNearestPointForm(curve, point), 0, candidates);
    return std::ranges::min(candidates, {}, [&](Fract parameter) {
        const RealPoint miss = PointToRealPoint(SplitCubicAt(curve, parameter)[0][3] - point);
        return miss.Dot(miss);
    });
}

}  // namespace kv
