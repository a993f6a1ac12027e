// The path suite: fits cubic segments to a closed polygon. A range of points gets the least-squares curve
// between its end tangents; where that strays too far, the range is split at the worst point.
#include <cstdlib>

#include "engine/geometry/RealGeometry.h"
#include "engine/suites/PathSuite.h"
#include "framework/core/Progress.h"

namespace kv::PathSuite {
namespace {

constexpr int kLongestRange = 16384;
constexpr int kTangentReach = 10;  // points to either side that have a say

// A unit vector that points into the range it belongs to.
struct Tangent {
    RealPoint direction;
    bool smooth = false;
};

struct Range {
    int first;
    int last;
    Tangent start;
    Tangent end;

    int Steps() const { return last - first; }
};

struct Deviation {
    int64_t distance = 0;
    int index = 0;
};

int64_t OctagonalDistance(VPoint a, VPoint b) {
    const int64_t down = std::abs(int64_t{a.v} - b.v), across = std::abs(int64_t{a.h} - b.h);
    return std::max(down, across) + std::min(down, across) / 2;
}

class CurveFitter {
public:
    CurveFitter(std::span<const VPoint> polygon, double tolerance,
                const std::function<void(const FittedSegment&)>& take)
        : polygon(polygon), tolerance(tolerance), take(take) {}

    void FitPolygon() {
        const int count = int(polygon.size());
        const auto [end, start] = EstimateSplitTangents(1 - count, 0, count - 1);
        // The ranges still to do, the next one last, so that the segments come out in order.
        for (std::vector<Range> ranges{{0, count, start, end}}; !ranges.empty();) {
            const Range range = ranges.back();
            ranges.pop_back();
            const std::optional<int> split = FitCubicRange(range);
            if (!split) continue;
            const auto [before, after] = EstimateSplitTangents(range.first, *split, range.last);
            ranges.push_back({*split, range.last, after, range.end});
            ranges.push_back({range.first, *split, range.start, before});
        }
    }

private:
    VPoint At(int index) const { return polygon[(index + polygon.size()) % polygon.size()]; }
    RealPoint RealAt(int index) const { return PointToRealPoint(At(index)); }

    // Where a straight run of a traced outline ends. Such points are the likeliest to stray.
    bool EndsRun(int index) const {
        const VPoint before = At(index - 1), own = At(index), after = At(index + 1);
        return (before.h == own.h && after.h != own.h) || (before.v == own.v && after.v != own.v);
    }

    // Of the regression line through the points, turned to agree with the given sense.
    RealPoint EstimateDirection(int first, int last, RealPoint sense) const {
        RealPoint sum, squares;
        double products = 0;
        for (int index = first; index <= last; ++index) {
            const RealPoint p = RealAt(index) - RealAt(first);
            sum += p;
            squares += {p.v * p.v, p.h * p.h};
            products += p.v * p.h;
        }
        const int count = last - first + 1;
        const double spreadV = count * squares.v - sum.v * sum.v, spreadH = count * squares.h - sum.h * sum.h;
        const double covariance = count * products - sum.v * sum.h;

        RealPoint direction = RealAt(At(last) == At(first) ? first + 1 : last) - RealAt(first);
        // A steep line is measured against its height: against its width it would come out flat.
        if (spreadH != 0 && spreadH >= spreadV) {
            direction = {covariance / spreadH, 1};
        } else if (spreadV != 0) {
            direction = {1, covariance / spreadV};
        }
        return NormalizeRealPoint(direction.Dot(sense) < 0 ? -direction : direction);
    }

    // For the range that ends at the point and the one that starts there. Directions within 60 degrees of
    // each other are taken for one smooth curve.
    std::array<Tangent, 2> EstimateSplitTangents(int first, int split, int last) const {
        const int before = std::min(split - first, kTangentReach),
                  after = std::min(last - split, kTangentReach);
        const RealPoint arriving =
            EstimateDirection(split - before, split, RealAt(split) - RealAt(split - before));
        const RealPoint leaving =
            EstimateDirection(split, split + after, RealAt(split + after) - RealAt(split));
        if (arriving.Dot(leaving) <= 0.5) return {{{-arriving}, {leaving}}};
        const int reach = std::min(before, after);
        const RealPoint through = EstimateDirection(split - reach, split + reach, arriving + leaving);
        return {{{-through, true}, {through, true}}};
    }

    std::vector<double> ChordLengthParameters(const Range& range) const {
        std::vector<double> parameters{0};
        for (int index = range.first; index < range.last; ++index)
            parameters.push_back(parameters.back() + double(OctagonalDistance(At(index), At(index + 1))));
        const double total = std::max(parameters.back(), 1.0);
        for (double& parameter : parameters) parameter /= total;
        return parameters;
    }

    Cubic LeastSquaresCurve(const Range& range, std::span<const double> parameters) const {
        const RealPoint start = RealAt(range.first), end = RealAt(range.last);
        double c11 = 0, c12 = 0, c22 = 0, x1 = 0, x2 = 0;
        for (int index = range.first; double u : parameters) {
            const double w = 1 - u, b1 = 3 * u * w * w, b2 = 3 * u * u * w;
            const RealPoint a1 = range.start.direction * b1, a2 = range.end.direction * b2;
            const RealPoint rest = RealAt(index++) - start * (w * w * w + b1) - end * (b2 + u * u * u);
            c11 += a1.Dot(a1);
            c12 += a1.Dot(a2);
            c22 += a2.Dot(a2);
            x1 += a1.Dot(rest);
            x2 += a2.Dot(rest);
        }
        const double determinant = c11 * c22 - c12 * c12;
        // No handle of a curve that fits is longer than the outline it follows.
        double longest = 0;
        for (int index = range.first; index < range.last; ++index)
            longest += (RealAt(index + 1) - RealAt(index)).Length();
        const auto handle = [&](RealPoint anchor, const Tangent& tangent, double numerator) {
            const double length = determinant != 0 ? std::clamp(numerator / determinant, 0.0, longest) : 0;
            const RealPoint place = anchor + tangent.direction * length;
            return VPoint{X2LONG(place.v), X2LONG(place.h)};
        };
        return {At(range.first), handle(start, range.start, x1 * c22 - x2 * c12),
                handle(end, range.end, c11 * x2 - c12 * x1), At(range.last)};
    }

    Deviation WorstDeviation(const Range& range, const Cubic& curve,
                             std::span<const double> parameters) const {
        Deviation worst;
        for (bool runEnds : {true, false}) {
            worst = {0, range.first + range.Steps() / 2};
            for (int index = range.first + 1; index < range.last; ++index) {
                if (EndsRun(index) != runEnds) continue;
                const VPoint onCurve = SplitCubicAt(curve, X2FRAC(parameters[index - range.first]))[0][3];
                const int64_t distance = OctagonalDistance(onCurve, At(index));
                if (distance >= worst.distance) worst = {distance, index};
            }
            if (double(worst.distance) >= tolerance) break;
        }
        return worst;
    }

    // One Newton step of each parameter toward the curve's nearest point.
    void Reparameterize(const Range& range, const Cubic& curve, std::span<double> parameters) const {
        std::array<RealPoint, 4> p;
        std::ranges::transform(curve, p.begin(), PointToRealPoint);
        const RealPoint linear = (p[1] - p[0]) * 3, square = (p[2] - p[1]) * 3 - linear,
                        cube = p[3] - p[0] - linear - square;
        for (int index = range.first; double& u : parameters) {
            const RealPoint miss = p[0] + (linear + (square + cube * u) * u) * u - RealAt(index++);
            const RealPoint speed = linear + (square * 2 + cube * (3 * u)) * u,
                            turn = square * 2 + cube * (6 * u);
            const double slope = speed.Dot(speed) + miss.Dot(turn);
            if (slope != 0) u = std::clamp(u - miss.Dot(speed) / slope, 0.0, 1.0);
        }
    }

    // Hands over the range's segment, or answers where the range has to be split.
    std::optional<int> FitCubicRange(const Range& range) const {
        if (range.Steps() >= kLongestRange) return range.first + range.Steps() / 2;
        if (range.Steps() == 1) {
            const VPoint a = At(range.first), b = At(range.last);
            take({range.first,
                  false,
                  false,
                  {(2 * a.v + b.v + 1) / 3, (2 * a.h + b.h + 1) / 3},
                  {(a.v + 2 * b.v + 2) / 3, (a.h + 2 * b.h + 2) / 3},
                  b});
            return std::nullopt;
        }

        PollAbort();
        std::vector<double> parameters = ChordLengthParameters(range);
        for (int pass = 0;; ++pass) {
            const Cubic curve = LeastSquaresCurve(range, parameters);
            const Deviation worst = WorstDeviation(range, curve, parameters);
            if (double(worst.distance) < tolerance) {
                take({range.first, range.start.smooth, range.end.smooth, curve[1], curve[2], curve[3]});
                return std::nullopt;
            }
            if (pass == 2 || double(worst.distance) >= tolerance * tolerance) return worst.index;
            Reparameterize(range, curve, parameters);
        }
    }

    std::span<const VPoint> polygon;
    double tolerance;
    const std::function<void(const FittedSegment&)>& take;
};

}  // namespace

ErrorCode builtin::FitCurves(std::span<const VPoint> polygon, Fixed tolerance,
                             const std::function<void(const FittedSegment&)>& take) {
    if (polygon.size() < 2) return kNoError;
    const std::optional<Failure> failure =
        CatchFailure([&] { CurveFitter(polygon, FIX2X(tolerance), take).FitPolygon(); });
    return !failure ? kNoError : failure->IsSilent() ? kErrUserCancelled : failure->code;
}

}  // namespace kv::PathSuite
