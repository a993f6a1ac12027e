/*
 * Fits a smooth curve through a few points and turns it into a table of 256 levels. FitSpline
 * solves for one slope at each point in floating point and keeps it in 16.16; EvaluateSpline then
 * works in whole numbers from the two points and slopes around h. BuildCurveTable runs both for a
 * tone curve. The reader checks a curve before it hands it on, since the solver divides by the
 * distance between neighbouring points.
 */
#include "color/model/CurveRecord.h"

#include <algorithm>
#include <cmath>

#include "framework/core/Streams.h"
#include "platform/base/Failure.h"

namespace kv {
namespace {

// The slope of the parabola through each point and its neighbours.
std::vector<double> EstimateSlopes(const std::vector<Point>& points) {
    const size_t last = points.size() - 1;
    const auto width = [&](size_t segment) { return double(points[segment + 1].h - points[segment].h); };
    const auto secant = [&](size_t segment) {
        return (points[segment + 1].v - points[segment].v) / width(segment);
    };
    std::vector<double> slopes(points.size(), secant(0));
    // The secant on one side is weighted by the width of the other side, so the nearer neighbour
    // counts for more.
    for (size_t i = 1; i < last; ++i)
        slopes[i] = (width(i) * secant(i - 1) + width(i - 1) * secant(i)) / (width(i - 1) + width(i));
    slopes[last] = 2 * secant(last - 1) - slopes[last - 1];
    // slopes[0] still holds the first secant here. With two points the loop above does nothing and
    // both ends get that secant, which makes a straight line.
    slopes[0] = 2 * slopes[0] - slopes[1];
    return slopes;
}

// Solves the tridiagonal system that makes the second derivative continuous, and 0 at both ends.
std::vector<double> NaturalSlopes(const std::vector<Point>& points) {
    const std::vector<double> estimates = EstimateSlopes(points);
    const size_t last = points.size() - 1;
    if (last == 1) return estimates;

    std::vector<double> upper(points.size(), 0.5);
    std::vector<double> slopes(points.size(), 0.75 * (estimates[0] + estimates[1]));
    for (size_t i = 1; i <= last; ++i) {
        double lower = 0.5, rightSide = 0.75 * (estimates[i - 1] + estimates[i]);
        if (i < last) {
            const double span = 2.0 * (points[i + 1].h - points[i - 1].h);
            lower = (points[i + 1].h - points[i].h) / span;
            upper[i] = (points[i].h - points[i - 1].h) / span;
            rightSide = 1.5 * estimates[i];
        }
        // The diagonal is 1 and the entries beside it add up to at most 0.5, so the pivot stays
        // above zero and no rows need swapping.
        const double pivot = 1 - lower * upper[i - 1];
        slopes[i] = (rightSide - lower * slopes[i - 1]) / pivot;
        upper[i] /= pivot;
    }
    // Back substitution, from the last row up. For (0, 0), (100, 100), (200, 100) the estimates
    // 1.5, 0.5, -0.5 become the slopes 1.25, 0.5, -0.25.
    for (size_t i = last; i-- > 0;) slopes[i] -= upper[i] * slopes[i + 1];
    return slopes;
}

// A very steep stretch beside a long one does not fit in 16.16.
Fixed Saturated(int64_t value) {
    return Fixed(std::clamp<int64_t>(value, -INT32_MAX, INT32_MAX));
}

}  // namespace

ErrorCode CheckCurveRecord(const CurveRecord& curve) {
    const std::vector<Point>& points = curve.points;
    if (points.size() < CurveRecord::kMinPoints || points.size() > CurveRecord::kMaxPoints)
        return kErrValueOutOfRange;
    int previous = -1;
    for (const Point point : points) {
        // Starting from -1 lets the first point lie at 0. Equal h is refused too, as a segment
        // needs a width.
        if (point.h <= previous || point.h > 255 || point.v < 0 || point.v > 255) return kErrValueOutOfRange;
        previous = point.h;
    }
    return kNoError;
}

CurveRecord ReadCurveRecord(TReadStream& stream) {
    const int count = stream.ReadShort();
    // Has to come before the resize, which a negative count must not reach.
    if (count < CurveRecord::kMinPoints || count > CurveRecord::kMaxPoints) FailOnError(kErrBadData);
    CurveRecord curve;
    curve.points.resize(count);
    for (Point& point : curve.points) point = stream.ReadPoint();
    if (CheckCurveRecord(curve) != kNoError) FailOnError(kErrBadData);
    return curve;
}

void WriteCurveRecord(TWriteStream& stream, const CurveRecord& curve) {
    stream.WriteShort(int(curve.points.size()));
    for (const Point point : curve.points) stream.WritePoint(point);
}

LookUpTable BuildCurveTable(const CurveRecord& curve) {
    const SplineRecord spline = FitSpline(curve.points);
    LookUpTable table;
    // Between its points the cubic can overshoot 0 or 255, and without the clamp the byte would
    // wrap round.
    for (int level = 0; level < 256; ++level)
        table[level] = uint8_t(std::clamp(EvaluateSpline(level, spline), 0, 255));
    return table;
}

SplineRecord FitSpline(std::vector<Point> points) {
    SplineRecord spline{std::move(points), {}};
    for (const double slope : NaturalSlopes(spline.points))
        spline.slopes.push_back(Saturated(std::llround(slope * kFixedOne)));
    return spline;
}

int EvaluateSpline(int h, const SplineRecord& spline) {
    const std::vector<Point>& points = spline.points;
    if (h <= points.front().h) return points.front().v;
    if (h >= points.back().h) return points.back().v;

    // h lies strictly between the ends here, so end is at least 1 and inside the list. An h that
    // falls on a point takes it as the right end, where t is 1 and u is 0.
    const size_t end = std::ranges::lower_bound(points, h, {}, &Point::h) - points.begin();
    const Point left = points[end - 1], right = points[end];
    const int64_t width = right.h - left.h;
    // Both arguments are narrowed to 16 bits, so neighbouring points may lie at most 32767 apart.
    const Fixed t = FIXRATIO(int16_t(h - left.h), int16_t(width));
    const Fixed u = FIXRATIO(int16_t(right.h - h), int16_t(width));
    const auto times = [](int64_t value, Fixed factor) { return value * factor / kFixedOne; };

    // The cubic Hermite form, written alike from both ends so that it rounds alike.
    const int64_t fromLeft = times(width * spline.slopes[end - 1], t) + (2 * kFixedOne - u + t) * left.v;
    const int64_t fromRight = (2 * kFixedOne - t + u) * right.v - times(width * spline.slopes[end], u);
    // With the slopes 1.25 and 0.5 between (0, 0) and (100, 100), h = 50 gives 62.5 from the left
    // and 175 from the right; a quarter of each makes 59.375, so 59.
    return FIXROUND(Saturated(times(fromLeft, FIXMUL(u, u)) + times(fromRight, FIXMUL(t, t))));
}

}  // namespace kv
