/*
 * Fits a spline through the points of an ink's curve, samples it at even steps and interpolates
 * between the samples to fill a table of levels. Dot areas grow with the ink while levels grow
 * with the light, so each passage between the two also reverses the direction.
 */
#include "color/model/TransferFunction.h"

#include "color/model/CurveRecord.h"
#include "framework/core/Streams.h"

namespace kv {
namespace {

int LevelOfDotArea(int area) {
    // No ink gives 255 and solid ink 0; an area of 500 gives 255 - 128 = 127.
    return 255 - (255 * area + kSolid / 2) / kSolid;
}

// Division truncates towards zero, so the correction depends on the sign. Halves go up: 7 / 2
// gives 4 and -7 / 2 gives -3. The divisor has to be positive.
int RoundedQuotient(int dividend, int divisor) {
    return (dividend < 0 ? dividend - (divisor - 1) / 2 : dividend + divisor / 2) / divisor;
}

}  // namespace

TransferNodes SampleTransferRecord(const TransferRecord& record) {
    std::vector<Point> points;
    for (int point = 0; point < record.kPointCount; ++point)
        if (record.points[point] != record.kUnset)
            points.push_back({.v = record.points[point], .h = TransferPointPosition(point)});
    const SplineRecord spline = FitSpline(std::move(points));

    TransferNodes nodes;
    // A spline can swing beyond its points, hence the clamp.
    for (int j = 0; j < std::ssize(nodes); ++j)
        nodes[j] = std::clamp(EvaluateSpline(j * kTransferNodeStep, spline), 0, kSolid);
    return nodes;
}

LookUpTable BuildTransferTable(const TransferRecord& record) {
    const TransferNodes nodes = SampleTransferRecord(record);
    const auto levelsAt = [&](int j) {
        return Point{.v = LevelOfDotArea(nodes[j]), .h = LevelOfDotArea(j * kTransferNodeStep)};
    };
    LookUpTable table;
    // Going down from solid ink makes the levels rise. The first step runs from level 0 to 6, for
    // areas 1000 and 975. Neighbouring steps share a level and agree on it, and no step is empty,
    // so the divisor is not zero.
    for (int j = int(nodes.size()) - 1; j > 0; --j) {
        const Point from = levelsAt(j), to = levelsAt(j - 1);
        for (int level = from.h; level <= to.h; ++level)
            table[level] =
                uint8_t(from.v + RoundedQuotient((level - from.h) * (to.v - from.v), to.h - from.h));
    }
    return table;
}

TransferRecord CurveToTransferRecord(const CurveRecord& curve) {
    const auto scaled = [](int level) { return RoundedQuotient(kSolid * level, 255); };
    std::vector<Point> points;
    for (const Point point : curve.points) points.push_back({scaled(point.v), scaled(point.h)});
    const SplineRecord spline = FitSpline(std::move(points));

    TransferRecord record;
    for (int point = 0; point < record.kPointCount; ++point) {
        // The curve is read at the light that remains: for an area of 50 at 950, and the answer is
        // turned back into ink.
        const int light = EvaluateSpline(kSolid - TransferPointPosition(point), spline);
        record.points[point] = int16_t(std::clamp(kSolid - light, 0, kSolid));
    }
    return record;
}

TransferRecord ReadTransferRecord(TReadStream& stream) {
    TransferRecord record;
    stream.ReadShorts(record.points);
    const auto [lowest, highest] = std::ranges::minmax(record.points);
    // Inner points may be unset, but the ends may not, because the spline needs them to span the
    // whole range.
    if (lowest < record.kUnset || highest > kSolid || record.points.front() < 0 || record.points.back() < 0)
        RaiseFailure(kErrBadData);
    return record;
}

void WriteTransferRecord(TWriteStream& stream, const TransferRecord& record) {
    stream.WriteShorts(record.points);
}

}  // namespace kv
