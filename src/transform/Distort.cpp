#include "transform/Distort.h"

#include <cmath>
#include <vector>

#include "engine/ForkJoin.h"
#include "engine/VMArray.h"
#include "engine/geometry/ResampleKernels.h"
#include "framework/application/Preferences.h"
#include "framework/core/Progress.h"
#include "platform/base/ImageMode.h"
#include "resources/errors.h"
#include "transform/Flip.h"
#include "transform/Resample.h"

namespace kv {
namespace {

constexpr int kMargin = 4;
constexpr double kDivisorScale = double(1 << 30);  // what the larger end of a line's denominator becomes
constexpr double kLargestNumerator = 1000.0 * 9007199254740992.0;  // 1000 x 2^53

// The mapping of the unit square (x along the top edge, y down the left edge) onto the quadrilateral:
//     X = (a x + b y + c) / (g x + h y + 1),   Y = (d x + e y + f) / (g x + h y + 1).
struct Projective {
    double a, b, c, d, e, f, g, h;
};

Projective SquareToQuad(const std::array<VPoint, 4>& q) {
    const double x0 = q[0].h, y0 = q[0].v, x1 = q[1].h, y1 = q[1].v, x2 = q[2].h, y2 = q[2].v, x3 = q[3].h,
                 y3 = q[3].v;
    const double dx1 = x1 - x2, dx2 = x3 - x2, dy1 = y1 - y2, dy2 = y3 - y2;
    const int64_t det =
        int64_t{q[1].h - q[2].h} * (q[3].v - q[2].v) - int64_t{q[3].h - q[2].h} * (q[1].v - q[2].v);
    if (det == 0) RaiseFailure(kErrNothingToMerge);
    // Any three corners on one line make the mapping singular, not only those around corner 2.
    for (int i = 0; i < 4; ++i) {
        const VPoint p = q[i], r = q[(i + 1) % 4], t = q[(i + 2) % 4];
        if (int64_t{r.h - p.h} * (t.v - p.v) == int64_t{r.v - p.v} * (t.h - p.h))
            RaiseFailure(kErrNothingToMerge);
    }
    const double sx = x0 - x1 + x2 - x3, sy = y0 - y1 + y2 - y3;
    double g = 0, h = 0;
    if (sx != 0 || sy != 0) {
        g = (sx * dy2 - dx2 * sy) / double(det);
        h = (dx1 * sy - sx * dy1) / double(det);
    }
    return {x1 - x0 + g * x1, x3 - x0 + h * x3, x0, y1 - y0 + g * y1, y3 - y0 + h * y3, y0, g, h};
}

// The line's numerator and denominator at its first and its last output, in one common scale that keeps the
// divisor precise and the numerator within the sampling routine's 64 bits.
LineProjection ScaledLine(double n0, double dn, double d0, double dd, int count) {
    const double last = count - 1;
    const double largestD = std::max(std::abs(d0), std::abs(d0 + dd * last));
    const double largestN = std::max(std::abs(n0), std::abs(n0 + dn * last));
    // A power of two, so that whole numbers stay whole and an identity maps exactly.
    double scale = largestD > 0 ? std::exp2(std::floor(std::log2(kDivisorScale / largestD))) : 1;
    if (largestN * scale > kLargestNumerator)
        scale = std::exp2(std::floor(std::log2(kLargestNumerator / largestN)));
    return {std::llround(dn * scale), std::llround(n0 * scale), std::llround(dd * scale * 65536),
            std::llround(d0 * scale * 65536)};
}

// Each source row lands on a line of the destination, and the columns pass fills what lies between two of
// them. Where the lines fan out, the ends of one lie pixels away from the next, so the picture's sides break
// into steps, and a wide fan leaves holes inside the quadrilateral and strays beside it. The passes then need
// rows enough that an end moves at most a pixel from one to the next: the largest sideways slope dX/dy of
// the mapping, which at a fixed x is largest where the denominator is smallest, at a corner.
int RowsForSides(const Projective& m, int rows) {
    double steepest = 0;
    for (const double x : {0.0, 1.0})
        for (const double y : {0.0, 1.0}) {
            const double w = m.g * x + m.h * y + 1;
            steepest = std::max(steepest, std::abs(m.b * (m.g * x + 1) - m.h * (m.a * x + m.c)) / (w * w));
        }
    return int(std::min(std::ceil(steepest), double(std::max(rows, kMaxImageSide))));
}

// One pass of rational line mappings, along rows; a column pass reads and writes turned.
void RationalPass(const TVMArray& source, TVMArray& destination, const Rect& from, const Rect& to,
                  const std::vector<LineProjection>& lines, int method, int outside, bool turned) {
    const auto turn = [](const Rect& r) { return Rect{r.left, r.top, r.right, r.bottom}; };
    const auto oriented = [&](const Rect& r) { return turned ? turn(r) : r; };
    const Rect f = oriented(from), t = oriented(to);
    const ResampleKernel kernel = InterpolationKernel(method);
    const auto sourceOf = [&](const Rect& piece) {  // in the pass's coordinates
        const int first = piece.top - t.top + f.top;
        return Rect{first, f.left - kMargin, first + piece.Height(), f.right + kMargin};
    };
    const Rect area = Overlap(to, destination.Bounds());
    const std::vector<Rect> pieces = turned ? StripPieces(destination, area) : BandPieces(destination, area);
    ForEachArea(pieces,
                {Reading(source).Reaching([&](const Rect& p) { return oriented(sourceOf(oriented(p))); }),
                 Overwriting(destination)},
                [&](AreaJob& job) {
                    const SampleLayout layout{.transpose = turned};
                    const Rect piece = oriented(job.area);
                    const Rect reach = sourceOf(piece);
                    const Block pixels = job.NewBlock(reach.Size());
                    job.Load(0, reach, pixels, outside, layout);
                    const Block result = job.NewBlock(piece.Size());
                    ResampleSuite::SampleAlongPositions2(
                        pixels.Part({0, kMargin, pixels.rows, kMargin + f.Width()}), result,
                        &lines[piece.top - t.top], kernel);
                    job.Store(1, piece, result, layout);
                });
}

// Rows first. Along source row r (y at its centre) intermediate column j, at X = j + 1/2, comes from
//     x = (X (h y + 1) - (b y + c)) / (a - g X),
// which is rational and linear in j. Holding X, x is linear in y: x = (al y + be) / ga with al = X h - b,
// be = X - c, ga = a - g X; put into Y that gives Y = (P y + Q) / (R y + T) with P = d al + e ga,
// Q = d be + f ga, R = g al + h ga, T = g be + ga, and so along destination column X, row i at Y = i + 1/2
// comes from y = (Q - T Y) / (R Y - P), again rational and linear in i. A unit position u on a line of n
// source pixels is the pixel position n u - 1/2, which the sampling routine takes in 1/32 pixel.
void DistortRowsFirst(const TVMArray& given, TVMArray& destination, const std::array<VPoint, 4>& corners,
                      int method, int outside) {
    const Rect& d = destination.Bounds();
    std::array<VPoint, 4> q = corners;
    for (VPoint& corner : q) corner -= d.TopLeft();
    const Projective m = SquareToQuad(q);
    // The mapping takes the source's bounds whatever their size: more rows give the same picture.
    Owned<TVMArray> taller;
    const int needed = RowsForSides(m, given.Bounds().Height());
    if (needed > given.Bounds().Height()) {
        const ProgressPart part(0.2);
        taller = NewVMArray(Rect::At(given.Bounds().TopLeft(), {needed, given.Bounds().Width()}), 8);
        ResampleArrayRect(given, *taller, given.Bounds(), taller->Bounds(), method == kNearestNeighbor);
    }
    const TVMArray& source = taller ? *taller : given;
    const Rect& s = source.Bounds();
    const double ws = s.Width(), hs = s.Height();

    const Rect middleRect{s.top, d.left, s.bottom, d.right};
    std::vector<LineProjection> rows;
    for (int r = 0; r < s.Height(); ++r) {
        const double y = (r + 0.5) / hs;
        // x ws - 1/2 over the denominator, at X = j + 1/2: numerator and denominator linear in j.
        const double k = m.h * y + 1, l = m.b * y + m.c;
        const double n0 = 32 * (ws * (0.5 * k - l) - 0.5 * (m.a - m.g * 0.5)), dn = 32 * (ws * k + 0.5 * m.g);
        rows.push_back(ScaledLine(n0, dn, m.a - m.g * 0.5, -m.g, d.Width()));
    }
    std::vector<LineProjection> columns;
    for (int c = 0; c < d.Width(); ++c) {
        const double x = c + 0.5;
        const double al = x * m.h - m.b, be = x - m.c, ga = m.a - m.g * x;
        const double p = m.d * al + m.e * ga, qq = m.d * be + m.f * ga, r = m.g * al + m.h * ga,
                     t = m.g * be + ga;
        // y hs - 1/2 = (hs (Q - T Y) - (R Y - P) / 2) / (R Y - P), at Y = i + 1/2.
        const double n0 = 32 * (hs * (qq - 0.5 * t) - 0.5 * (0.5 * r - p)), dn = 32 * (-hs * t - 0.5 * r);
        columns.push_back(ScaledLine(n0, dn, 0.5 * r - p, r, d.Height()));
    }
    const Owned<TVMArray> middle = NewVMArray(middleRect, 8);
    {
        const ProgressPart part(0.5);
        RationalPass(source, *middle, s, middleRect, rows, method, outside, false);
    }
    RationalPass(*middle, destination, middleRect, d, columns, method, outside, true);
}

// The area that the rows-first order's intermediate takes of the mapped picture.
double IntermediateArea(const Rect& r, const std::array<VPoint, 4>& q) {
    return QuadArea(
        {VPoint{r.top, q[0].h}, VPoint{r.top, q[1].h}, VPoint{r.bottom, q[2].h}, VPoint{r.bottom, q[3].h}});
}

VPoint Turned(VPoint p) {
    return {p.h, p.v};
}

Rect Turned(const Rect& r) {
    return {r.left, r.top, r.right, r.bottom};
}

}  // namespace

double QuadArea(const std::array<VPoint, 4>& q) {
    double sum = 0;
    for (int i = 0; i < 4; ++i) sum += double(q[i].h) * q[(i + 1) % 4].v - double(q[(i + 1) % 4].h) * q[i].v;
    return std::abs(sum) / 2;
}

// The passes work rows first, so the picture lies in an intermediate of the source's rows. Where the
// quadrilateral is turned far, a row lands on a few columns and the intermediate squeezes the picture there,
// which the second pass cannot bring back: it shows holes inside the quadrilateral and stray pixels beside
// it. Of the four ways (with the source turned over its diagonal, the destination, both or neither, each an
// exact copy) the one whose intermediate holds the picture largest is taken.
void DistortArray(const TVMArray& source, TVMArray& destination, const std::array<VPoint, 4>& corners,
                  bool forceNearest, int outside) {
    const int method = forceNearest ? kNearestNeighbor : Preferences().interpolation;
    struct Way {
        bool turnsSource, turnsDestination;
        std::array<VPoint, 4> corners;  // where the corners of the source as the passes see it land
    };
    const auto t = [](VPoint p) { return Turned(p); };
    const std::array<VPoint, 4>& c = corners;
    const Way ways[] = {
        {false, false, c},
        {true, true, {t(c[0]), t(c[3]), t(c[2]), t(c[1])}},
        {true, false, {c[0], c[3], c[2], c[1]}},
        {false, true, {t(c[0]), t(c[1]), t(c[2]), t(c[3])}},
    };
    const auto area = [&](const Way& way) {
        return IntermediateArea(way.turnsSource ? Turned(source.Bounds()) : source.Bounds(), way.corners);
    };
    const Way& way = *std::ranges::max_element(ways, {}, area);  // the first of equals
    if (!way.turnsSource && !way.turnsDestination)
        return DistortRowsFirst(source, destination, way.corners, method, outside);

    Owned<TVMArray> turnedSource, turnedResult;
    if (way.turnsSource) {
        const ProgressPart part(0.1);
        turnedSource = NewVMArray(Turned(source.Bounds()), 8);
        FlipOrTurnArray(source, *turnedSource, {.transpose = true});
    }
    if (way.turnsDestination) turnedResult = NewVMArray(Turned(destination.Bounds()), 8);
    {
        const ProgressPart part(way.turnsDestination ? 0.8 : 1);
        DistortRowsFirst(way.turnsSource ? *turnedSource : source,
                         way.turnsDestination ? *turnedResult : destination, way.corners, method, outside);
    }
    if (way.turnsDestination) FlipOrTurnArray(*turnedResult, destination, {.transpose = true});
}

}  // namespace kv
