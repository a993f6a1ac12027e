// A tone curve through a handful of points, and the natural cubic spline that joins them.
#pragma once

#include <vector>

#include "platform/base/Bytes.h"
#include "platform/base/Errors.h"
#include "platform/base/Fixed.h"
#include "platform/base/Geometry.h"

namespace kv {

class TReadStream;
class TWriteStream;

// It starts as the identity.
struct CurveRecord {
    static constexpr int kMinPoints = 2;
    static constexpr int kMaxPoints = 16;

    // From input level h to output level v, in rising h; 255 is white.
    std::vector<Point> points{{0, 0}, {255, 255}};

    bool operator==(const CurveRecord&) const = default;
};

inline bool IsIdentityCurve(const CurveRecord& curve) {
    return curve == CurveRecord{};
}

ErrorCode CheckCurveRecord(const CurveRecord& curve);
// Raises kErrBadData for a curve that would not pass the check.
CurveRecord ReadCurveRecord(TReadStream& stream);
void WriteCurveRecord(TWriteStream& stream, const CurveRecord& curve);

LookUpTable BuildCurveTable(const CurveRecord& curve);

// On any scale of whole numbers. Beyond its ends it is flat.
struct SplineRecord {
    std::vector<Point> points;
    std::vector<Fixed> slopes;
};

// At least two points, in strictly rising h.
SplineRecord FitSpline(std::vector<Point> points);
int EvaluateSpline(int h, const SplineRecord& spline);

}  // namespace kv
